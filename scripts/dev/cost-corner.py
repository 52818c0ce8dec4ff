#!/usr/bin/env python3
"""Cycles per selected corner of the plug-in's apply pass, by llvm-mca's pipeline model.

  cost-corner.py OBJDUMP SYMBOLS_DLL SHIPPED_DLL TRIPLE CPU [LLVM-MCA-OPTION...]

SYMBOLS_DLL is the same link as SHIPPED_DLL with its symbol table kept (the target
tilvane_<profile>_symbols); the script first checks that the two hold the same machine
code. It costs the loop that runs for each corner of the apply pass, whatever the
compiler inlined: the innermost loop that calls through a pointer (the host's
IsSelectUVVertex) and narrows to float. From the loop's head it follows the path of a
selected corner -- a branch that leaves the loop or jumps over the narrowing is not
taken, a jump within the function is followed, a direct call into the DLL (an
arithmetic left out of line) is followed by its callee's path to its first ret -- back
to the loop's head, and lets llvm-mca run that path back to back, one corner after
another. The host's function is counted as the call instruction alone. Prints the
cycles per corner in steady state and the number of instructions on that path. Options
after CPU go to llvm-mca as they are (for example -noalias=false: a load may depend on
any earlier store).
"""
import re
import subprocess
import sys

objdump, symbols_dll, shipped_dll, triple, cpu = sys.argv[1:6]
mca_options = sys.argv[6:]
objcopy = objdump.replace("objdump", "objcopy")


def text_section(dll):
    """The code as if loaded at address 0: the linker picks each DLL's preferred base from
    its file name, so the twin's absolute addresses differ from the shipped DLL's by that
    base alone, at the places its relocation table lists."""
    code = bytearray(subprocess.run([objcopy, "-O", "binary", "--only-section=.text", dll, "/dev/stdout"],
                                    check=True, capture_output=True).stdout)
    headers = subprocess.run([objdump, "-p", "-h", dll], check=True, capture_output=True, text=True).stdout
    base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", headers, re.M).group(1), 16)
    start = int(re.search(r"^\s*\d+ \.text\s+[0-9a-f]+\s+([0-9a-f]+)", headers, re.M).group(1), 16) - base
    width = 8 if "DIR64" in headers else 4
    for rva in (int(r, 16) for r in re.findall(r"\[([0-9a-f]+)\] (?:HIGHLOW|DIR64)", headers)):
        if start <= rva < start + len(code):
            at = rva - start
            value = int.from_bytes(code[at:at + width], "little") - base
            code[at:at + width] = (value % (1 << (8 * width))).to_bytes(width, "little")
    return bytes(code)


if text_section(symbols_dll) != text_section(shipped_dll):
    sys.exit(f"cost-corner: {symbols_dll} and {shipped_dll} differ in their code")

listing = subprocess.run([objdump, "-d", "-w", "--no-show-raw-insn", symbols_dll],
                         check=True, capture_output=True, text=True).stdout
# The host's functions are called through the plug-in's table of them, which lies in
# .bss; the system's functions through import entries elsewhere.
sections = subprocess.run([objdump, "-h", symbols_dll], check=True, capture_output=True, text=True).stdout
bss_size, bss_start = (int(v, 16) for v in re.search(r"^\s*\d+ \.bss\s+([0-9a-f]+)\s+([0-9a-f]+)",
                                                        sections, re.M).groups())

# Every instruction by address, and the function (symbol) each one belongs to.
code, order, function_of, entry_of, host_calls = {}, [], {}, {}, set()
function = None
for line in listing.splitlines():
    label = re.match(r"^([0-9a-f]+) <(.+)>:$", line)
    if label:
        function = label.group(2)
        entry_of[function] = int(label.group(1), 16)
        continue
    match = re.match(r"^\s*([0-9a-f]+):\s+(.*)$", line)
    if match and function:
        address = int(match.group(1), 16)
        code[address] = match.group(2).split("#")[0].strip()
        # call *0xADDRESS (i686), or call *0xOFFSET(%rip) with the address in the comment.
        called = re.match(r"^call\w*\s+\*0x([0-9a-f]+)(?:\(%rip\)\s+#\s+([0-9a-f]+))?", match.group(2))
        if called and bss_start <= int(called.group(2) or called.group(1), 16) < bss_start + bss_size:
            host_calls.add(address)
        order.append(address)
        function_of[address] = function
following = {a: b for a, b in zip(order, order[1:])}


def target(text):
    jump = re.match(r"^(j\w+|call\w*)\s+([0-9a-f]+)\b", text)
    return (jump.group(1), int(jump.group(2), 16)) if jump else (None, None)


NARROWING = re.compile(r"^cvt(sd2ss|pd2ps)\b")

def narrows(addresses):
    """Whether these instructions, or a function of the DLL that they call directly,
    narrow to float."""
    for a in addresses:
        if NARROWING.match(code[a]):
            return True
        kind, to = target(code[a])
        if kind and kind.startswith("call") and to in code:
            if any(NARROWING.match(code[b]) for b in order if function_of[b] == function_of[to]):
                return True
    return False


# Loops: a backward jump and the instructions from its target up to it. The apply
# pass's corner loop is the innermost one that calls the host and narrows to float.
candidates = []
for address in order:
    kind, head = target(code[address])
    if kind is None or not kind.startswith("j") or head > address or head not in code:
        continue
    body = [a for a in order if head <= a <= address]
    if function_of[head] != function_of[address]:
        continue
    if any(a in host_calls for a in body) and narrows(body):
        candidates.append((len(body), head, address))
if not candidates:
    sys.exit("cost-corner: no loop that calls the host and narrows to float")
candidates.sort()


def path_from(start, stop, low, high, depth=0):
    """The instructions of a selected corner from start until stop (or a ret)."""
    path, address, steps = [], start, 0
    narrowing_ahead = [a for a in order if low <= a <= high and NARROWING.match(code[a])]
    while True:
        steps += 1
        if steps > 2000:
            raise LookupError("the path does not come back to the loop's head")
        text = code[address]
        kind, to = target(text)
        if address == stop:
            return path
        if text.startswith("ret"):
            if depth == 0:
                raise LookupError("the path leaves the loop")
            return path + [text]
        if kind == "jmp":
            address = to
            continue
        if kind and kind.startswith("call") and to in code and function_of[to] in entry_of:
            callee = function_of[to]
            if depth > 0:
                sys.exit("cost-corner: a call inside the arithmetic: " + text)
            path.append(kind + " .Lcallee")  # the call and the ret stay in the path
            path.extend(path_from(to, None, to, max(a for a in order if function_of[a] == callee), depth + 1))
            address = following[address]
            continue
        if kind and kind.startswith("j"):
            leaves = not (low <= to <= high)
            skips = any(address < a < to for a in narrowing_ahead)
            if depth > 0:  # out of line: the rare cases lie after the first ret
                leaves, skips = to > address, False
            if not leaves and not skips:
                raise LookupError("a branch on the path whose direction is unknown: " + text)
            path.append(kind + " .Lrare")  # not taken
            address = following[address]
            continue
        path.append(text)
        if address in host_calls:
            host_called.append(address)
        address = following[address]


# The smallest loop whose selected corner's path comes back to its head through a host
# call and a narrowing to float; a loop that only contains them on other paths (the
# gathering pass, laid out around the mean's division) does not qualify.
asm, reasons = None, []
for size, head, back in candidates:
    host_called = []
    try:
        path = path_from(head, back, head, back)
    except LookupError as error:
        reasons.append(f"{head:x}: {error}")
        continue
    if any(NARROWING.match(t) for t in path) and host_called:
        asm = path
        break
    reasons.append(f"{head:x}: the selected corner's path misses the host call or the arithmetic")
if asm is None:
    sys.exit("cost-corner: no apply loop found; " + "; ".join(reasons))
source = "\n".join(asm) + "\n.Lrare:\n.Lcallee:\n"

iterations = 1000
report = subprocess.run(["llvm-mca", "-mtriple=" + triple, "-mcpu=" + cpu,
                         "-iterations=%d" % iterations] + mca_options, input=source,
                        check=True, capture_output=True, text=True).stdout
cycles = int(re.search(r"Total Cycles:\s+(\d+)", report).group(1))
print("%.1f\t%d" % (cycles / iterations, len(asm)))

#!/usr/bin/env python3
"""Cycles per corner of the compiled per-corner arithmetic, by llvm-mca's pipeline model.

  cost-corner.py OBJDUMP ARCHIVE TRIPLE CPU [LLVM-MCA-OPTION...]

Disassembles ApplyPreparedTransform from ARCHIVE (the object that is linked into the
plug-in), takes its path from the entry to the first ret -- the path every finite corner
takes; branches to the rare cases lie after the ret and are kept as not taken -- and
lets llvm-mca run it back to back, one corner after another. Prints the cycles per corner
in steady state and the number of instructions on that path. The caller's loop and the
host's calls are not in it. Options after CPU go to llvm-mca as they are (for example
-noalias=false: a load may depend on any earlier store).
"""
import re
import subprocess
import sys

objdump, archive, triple, cpu = sys.argv[1:5]
mca_options = sys.argv[5:]
listing = subprocess.run([objdump, "-d", "-w", "--no-show-raw-insn", archive],
                         check=True, capture_output=True, text=True).stdout

body, address, inside = [], [], False
for line in listing.splitlines():
    if re.match(r"^[0-9a-f]+ <_*Z22ApplyPreparedTransform", line):
        inside = True
        continue
    if not inside:
        continue
    match = re.match(r"^\s*([0-9a-f]+):\s+(.*)$", line)
    if not match:
        if body:
            break
        continue
    text = match.group(2).split("#")[0].strip()
    body.append(text)
    address.append(int(match.group(1), 16))
    if text.startswith("ret"):
        break
if not body or not body[-1].startswith("ret"):
    sys.exit("cost-corner: ApplyPreparedTransform not found, or no ret")

end = address[-1]
asm = []
for text in body[:-1]:
    jump = re.match(r"^(j\w+)\s+([0-9a-f]+)\b", text)
    if jump:
        if int(jump.group(2), 16) <= end:
            sys.exit("cost-corner: a branch inside the hot path: " + text)
        text = jump.group(1) + " .Lrare"  # not taken: the rare case lies after the ret
    asm.append(text)
asm.append(".Lrare:")
source = "\n".join(asm) + "\n"

iterations = 1000
report = subprocess.run(["llvm-mca", "-mtriple=" + triple, "-mcpu=" + cpu,
                         "-iterations=%d" % iterations] + mca_options, input=source,
                        check=True, capture_output=True, text=True).stdout
cycles = int(re.search(r"Total Cycles:\s+(\d+)", report).group(1))
print("%.1f\t%d" % (cycles / iterations, len(asm) - 1))

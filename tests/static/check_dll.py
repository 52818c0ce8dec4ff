#!/usr/bin/python3
"""Static checks of one built Tilvane.dll: what the host and the loader see in the file.

usage: check_dll.py CHECK DLL --arch i686|x86_64 --profile en-311|ja-240 --exports NAME,...
                    --version VERSION [--objdump PATH]

--exports: the plug-in's export list, as the build expanded it from its one header.
--version: the product's version, as the build's project states it ("1.00").

Each check prints every difference as "expected ..., actual ..." and exits 1 if any.
"""
import argparse
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

import pefile

from dialog_template import DIALOG_ID, DIALOG_LANGUAGE, compare_template
from profile_texts import JA_MENU_BYTES, JA_SEPARATOR_BYTES, PROFILES

# arch: (FILE_HEADER.Machine, OPTIONAL_HEADER.Magic, format)
FORMATS = {
    "i686": (0x014C, 0x010B, "PE32"),  # IMAGE_FILE_MACHINE_I386, 32-bit optional header
    "x86_64": (0x8664, 0x020B, "PE32+"),  # IMAGE_FILE_MACHINE_AMD64, 64-bit optional header
}
IMAGE_FILE_DLL = 0x2000

MODULE_NAME = b"Tilvane.dll"

# Windows kernel, window system and C runtime. The host's functions are bound by name
# at run time, and the compiler's runtime is linked in statically.
ALLOWED_IMPORTS = {"kernel32.dll", "user32.dll", "msvcrt.dll"}

RT_DIALOG, RT_VERSION, RT_MANIFEST = 5, 16, 24
# A DLL's own manifest is looked up under this id (ISOLATIONAWARE_MANIFEST_RESOURCE_ID);
# under 1 it would be the manifest of a program, and ignored here.
MANIFEST_ID = 2
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"
# profile: whether it carries a manifest
HAS_MANIFEST = {"en-311": True, "ja-240": False}


def hexbytes(data):
    return data.hex(" ")


def resource_ids(pe, type_id):
    """{resource id: {language id: directory entry}} of one resource type."""
    found = {}
    directory = getattr(pe, "DIRECTORY_ENTRY_RESOURCE", None)
    for kind in directory.entries if directory else []:
        if kind.id != type_id:
            continue
        for name in kind.directory.entries:
            key = name.id if name.name is None else str(name.name)
            found[key] = {lang.id: lang for lang in name.directory.entries}
    return found


def check_format(pe, args):
    machine, magic, label = FORMATS[args.arch]
    failures = []
    if pe.FILE_HEADER.Machine != machine:
        failures.append(f"machine: expected 0x{machine:04X}, actual 0x{pe.FILE_HEADER.Machine:04X}")
    if pe.OPTIONAL_HEADER.Magic != magic:
        failures.append(f"optional header: expected {label} (0x{magic:03X}), actual 0x{pe.OPTIONAL_HEADER.Magic:03X}")
    if not pe.FILE_HEADER.Characteristics & IMAGE_FILE_DLL:
        failures.append("characteristics: expected IMAGE_FILE_DLL, actual not a DLL")
    return failures


def exported(pe):
    directory = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    return [] if directory is None else directory.symbols


def check_exports(pe, args):
    directory = getattr(pe, "DIRECTORY_ENTRY_EXPORT", None)
    if directory is None:
        return ["no export directory"]
    failures = []
    names = [s.name.decode() if s.name else f"<ordinal {s.ordinal}>" for s in directory.symbols]
    # The host finds the plug-in by these names alone; nothing else may be exported.
    expected = set(args.exports.split(","))
    missing, unexpected = sorted(expected - set(names)), sorted(set(names) - expected)
    if missing or unexpected or len(names) != len(expected):
        failures.append(f"exports: expected the {len(expected)} names {sorted(expected)}, actual {len(names)}; "
                        f"missing {missing}, unexpected {unexpected}")
    forwarded = [s.name for s in directory.symbols if s.forwarder]
    if forwarded:
        failures.append(f"forwarded exports: expected none, actual {forwarded}")
    module = pe.get_string_at_rva(directory.struct.Name)
    if module != MODULE_NAME:
        failures.append(f"export module name: expected {MODULE_NAME!r}, actual {module!r}")
    return failures


# --- returns of the 32-bit exports -----------------------------------------------

INSTRUCTION = re.compile(r"^\s*([0-9a-f]+):\s+(.*?)\s*$")
PREFIXES = {"rep", "repz", "repe", "bnd", "notrack", "ds", "cs"}


def disassemble_text(objdump, path):
    """{address: (mnemonic, operands)} and the sorted addresses of the .text section."""
    listing = subprocess.run([objdump, "-d", "--no-show-raw-insn", "-j", ".text", path],
                             check=True, capture_output=True, text=True).stdout
    code = {}
    for line in listing.splitlines():
        match = INSTRUCTION.match(line)
        if not match:
            continue
        words = match.group(2).split(None, 1)
        while len(words) > 1 and words[0] in PREFIXES:
            words = words[1].split(None, 1)
        code[int(match.group(1), 16)] = (words[0], words[1] if len(words) > 1 else "")
    return code, sorted(code)


def direct_target(operands):
    match = re.fullmatch(r"(?:0x)?([0-9a-f]+)(?:\s+<.*>)?", operands)
    return int(match.group(1), 16) if match else None


def walk_returns(code, order, start):
    """Follows every path from start: conditional branches both ways, direct jumps
    (tail jumps included), calls return to the next instruction. Gives the returns
    found and the reasons some path could not be followed."""
    following = {address: order[i + 1] for i, address in enumerate(order[:-1])}
    returns, problems = [], []
    pending, seen = [start], set()
    while pending:
        address = pending.pop()
        while address not in seen:
            seen.add(address)
            if address not in code:
                problems.append(f"0x{address:x} is not the start of an instruction")
                break
            mnemonic, operands = code[address]
            if mnemonic.startswith("ret") or mnemonic in ("lret", "iret"):
                returns.append((address, mnemonic, operands))
                break
            if mnemonic in ("ud2", "int3", "hlt"):
                break  # this path never returns
            if mnemonic.startswith(".byte") or mnemonic == "(bad)":
                problems.append(f"0x{address:x} does not decode")
                break
            if mnemonic.startswith("j") or mnemonic.startswith("loop"):
                target = direct_target(operands)
                if target is None:
                    problems.append(f"0x{address:x}: {mnemonic} {operands} cannot be followed")
                    break
                if mnemonic in ("jmp", "jmpl"):
                    address = target
                    continue
                pending.append(target)
            address = following.get(address)
            if address is None:
                problems.append("a path runs off the end of .text")
                break
    return returns, problems


def check_returns(pe, args):
    code, order = disassemble_text(args.objdump, args.dll)
    base = pe.OPTIONAL_HEADER.ImageBase
    failures = [] if exported(pe) else ["no exports to follow"]
    for symbol in exported(pe):
        name = symbol.name.decode() if symbol.name else f"ordinal {symbol.ordinal}"
        returns, problems = walk_returns(code, order, base + symbol.address)
        failures += [f"{name}: {problem}" for problem in problems]
        if not returns:
            failures.append(f"{name}: expected at least one ret, actual none found")
        for address, mnemonic, operands in returns:
            if mnemonic != "ret" or operands:
                failures.append(f"{name}: expected a plain ret (the caller removes the arguments), "
                                f"actual '{mnemonic} {operands}' at 0x{address:x}")
    return failures


# --- imports, manifest, texts -----------------------------------------------------

def check_imports(pe, args):
    failures = []
    for attribute in ("DIRECTORY_ENTRY_IMPORT", "DIRECTORY_ENTRY_DELAY_IMPORT"):
        for entry in getattr(pe, attribute, []):
            dll = entry.dll.decode()
            if dll.lower() not in ALLOWED_IMPORTS:
                functions = [i.name.decode() if i.name else f"#{i.ordinal}" for i in entry.imports]
                failures.append(f"import from {dll} ({', '.join(functions[:5])}): "
                                f"expected only {sorted(ALLOWED_IMPORTS)}")
    # en-311's sine and cosine are the C runtime's, not a copy linked into the DLL.
    if args.profile == "en-311":
        runtime = {i.name.decode() for entry in getattr(pe, "DIRECTORY_ENTRY_IMPORT", [])
                   if entry.dll.decode().lower() == "msvcrt.dll" for i in entry.imports if i.name}
        for name in ("sin", "cos"):
            if name not in runtime:
                failures.append(f"{name} is not imported from msvcrt.dll: a sine linked into the DLL is not the runtime's")
    return failures


def check_dialog(pe, args):
    dialogs = resource_ids(pe, RT_DIALOG)
    if list(dialogs) != [DIALOG_ID]:
        return [f"dialog resources: expected [{DIALOG_ID}], actual {list(dialogs)}"]
    languages = dialogs[DIALOG_ID]
    if list(languages) != [DIALOG_LANGUAGE]:
        return [f"dialog {DIALOG_ID} languages: expected [0x{DIALOG_LANGUAGE:04X}], "
                f"actual {[f'0x{l:04X}' for l in languages]}"]
    entry = languages[DIALOG_LANGUAGE].data.struct
    return compare_template(pe.get_data(entry.OffsetToData, entry.Size), args.profile)


def check_manifest(pe, args):
    manifests = resource_ids(pe, RT_MANIFEST)
    if not HAS_MANIFEST[args.profile]:
        return [f"manifest: expected none, actual ids {list(manifests)}"] if manifests else []
    if list(manifests) != [MANIFEST_ID]:
        return [f"manifest ids: expected [{MANIFEST_ID}], actual {list(manifests)}"]
    (entry,) = manifests[MANIFEST_ID].values()
    text = pe.get_data(entry.data.struct.OffsetToData, entry.data.struct.Size)
    try:
        root = ElementTree.fromstring(text)
    except ElementTree.ParseError as error:
        return [f"manifest is not well-formed XML: {error}"]
    levels = [e.get("level") for e in root.iter(ASM_V3 + "requestedExecutionLevel")]
    if levels != ["asInvoker"]:
        return [f"requestedExecutionLevel: expected ['asInvoker'], actual {levels}"]
    return []


def find_texts(image, pattern, base):
    """Occurrences of a NUL-terminated constant: it runs to the next NUL and starts after
    a NUL (or padding), or where the image holds its address (the linker may place it
    right after a table of pointers), so a longer string that merely contains it does
    not count."""
    found = []
    for match in re.finditer(pattern + rb"\0", image, re.DOTALL):
        address = base + match.start()
        if (match.start() > 0 and image[match.start() - 1] == 0) or any(
                address.to_bytes(width, "little") in image for width in (4, 8)):
            found.append(match)
    return found


def check_texts(pe, args):
    texts = PROFILES[args.profile]
    codec = texts["codec"]
    failures = []
    if "数値Tilvane（仮）".encode("cp932") != JA_MENU_BYTES or "\u3000".encode("cp932") != JA_SEPARATOR_BYTES:
        failures.append("the cp932 codec of this Python does not give the Shift_JIS bytes the host reads")

    image = pe.get_memory_mapped_image()
    for key in ("menu", "no_current_object", "no_object", "empty_object"):
        wanted = texts[key].encode(codec)
        if not find_texts(image, re.escape(wanted), pe.OPTIONAL_HEADER.ImageBase):
            failures.append(f"{key}: expected the bytes {hexbytes(wanted)} 00, actual not in the image")

    # The name text: its head, exactly four separators, then a one-line notice.
    head = texts["name_head"].encode(codec)
    separator = texts["name_separator"].encode(codec)
    name = re.escape(head) + b"(?:" + re.escape(separator) + b"){4}" + rb"(?!" + re.escape(separator) + rb"| )[^\0\r\n]+"
    if not find_texts(image, name, pe.OPTIONAL_HEADER.ImageBase):
        near = [hexbytes(image[m.start():m.start() + len(head) + 5 * len(separator)])
                for m in re.finditer(re.escape(head), image)]
        failures.append(f"name text: expected {hexbytes(head)} then {len(separator)}-byte separator "
                        f"{hexbytes(separator)} exactly 4 times, then a notice and 00; "
                        f"actual starts of the head: {near or 'none'}")
    return failures


# --- version resource -------------------------------------------------------------

PRODUCT_NAME = "Tilvane"
VS_VERSION_INFO = 1
VS_FFI_SIGNATURE = 0xFEEF04BD
VOS_NT_WINDOWS32, VFT_DLL = 0x00040004, 2
USER_README = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                           "res", "{profile}", "user-readme.txt")


def version_numbers(version):
    """The fixed part's version, four 16-bit numbers packed in two words: "1.00" is 1.0.0.0."""
    numbers = [int(part) for part in version.split(".")] + [0, 0, 0]
    return (numbers[0] << 16 | numbers[1], numbers[2] << 16 | numbers[3])


def check_version(pe, args):
    """What a file's properties show: product, description in the profile's language,
    version and profile, in one string block named for the profile's language and code
    page, and the same version in the fixed part."""
    texts = PROFILES[args.profile]
    language, code_page = texts["language"], texts["code_page"]
    versions = resource_ids(pe, RT_VERSION)
    if list(versions) != [VS_VERSION_INFO] or len(versions[VS_VERSION_INFO]) != 1:
        return [f"version resources: expected one, id {VS_VERSION_INFO}, actual "
                f"{ {key: [f'0x{lang:04X}' for lang in langs] for key, langs in versions.items()} }"]
    failures = []
    fixed = pe.VS_FIXEDFILEINFO[0]
    high, low = version_numbers(args.version)
    expected_fixed = {
        "Signature": VS_FFI_SIGNATURE,
        "FileVersionMS": high, "FileVersionLS": low, "ProductVersionMS": high, "ProductVersionLS": low,
        "FileFlags": 0,  # no debug, pre-release, patched or private build
        "FileOS": VOS_NT_WINDOWS32, "FileType": VFT_DLL, "FileSubtype": 0,
        "FileDateMS": 0, "FileDateLS": 0,  # no build time
    }
    for field, expected in expected_fixed.items():
        actual = getattr(fixed, field)
        if actual != expected:
            failures.append(f"fixed part {field}: expected 0x{expected:08X}, actual 0x{actual:08X}")

    block = f"{language:04X}{code_page:04X}"
    expected_strings = {
        "ProductName": PRODUCT_NAME,
        "ProductVersion": f"{args.version} ({args.profile})",
        "FileDescription": texts["description"],
        "FileVersion": args.version,
        "InternalName": f"{PRODUCT_NAME} {args.profile}",
        "OriginalFilename": MODULE_NAME.decode(),
    }
    tables, translations = [], []
    for info in (entry for group in getattr(pe, "FileInfo", []) for entry in group):
        if info.Key == b"StringFileInfo":
            tables += [(table.LangID.decode().upper(), {key.decode(): value.decode() for key, value
                                                        in table.entries.items()}) for table in info.StringTable]
        elif info.Key == b"VarFileInfo":
            translations += [word for var in info.Var for word in var.entry.get(b"Translation", b"").split()]
    if [name for name, _ in tables] != [block]:
        failures.append(f"string blocks: expected [{block!r}], actual {[name for name, _ in tables]}")
    strings = tables[0][1] if tables else {}
    if strings != expected_strings:
        for key in sorted(set(strings) | set(expected_strings)):
            if strings.get(key) != expected_strings.get(key):
                failures.append(f"{key}: expected {expected_strings.get(key)!r}, actual {strings.get(key)!r}")
    if translations != [f"0x{language:04x}", f"0x{code_page:04x}"]:
        failures.append(f"Translation: expected 0x{language:04x} 0x{code_page:04x}, actual {translations}")
    # The description is also readable in the code page the block names.
    try:
        texts["description"].encode(texts["codec"])
    except UnicodeEncodeError as error:
        failures.append(f"FileDescription is not {texts['codec']} text: {error}")
    # The version that the profile's short text for users gives, on its first line.
    with open(USER_README.format(profile=args.profile), "rb") as readme:
        first = readme.readline().decode(texts["codec"]).rstrip()
    if not first.startswith(f"{PRODUCT_NAME} {args.version} "):
        failures.append(f"user-readme.txt: expected its first line to start {PRODUCT_NAME} {args.version}, "
                        f"actual {first!r}")
    return failures


CHECKS = {
    "format": check_format,
    "exports": check_exports,
    "returns": check_returns,
    "imports": check_imports,
    "dialog": check_dialog,
    "manifest": check_manifest,
    "texts": check_texts,
    "version": check_version,
}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("check", choices=CHECKS)
    parser.add_argument("dll")
    parser.add_argument("--arch", choices=FORMATS, required=True)
    parser.add_argument("--profile", choices=PROFILES, required=True)
    parser.add_argument("--exports", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--objdump", default="objdump")
    args = parser.parse_args()

    pe = pefile.PE(args.dll)
    failures = CHECKS[args.check](pe, args)
    for failure in failures:
        print(f"{args.dll}: {failure}")
    if not failures:
        print(f"{args.dll}: {args.check} as expected for {args.arch} {args.profile}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""Holds docs/mesh-format.md to the stand-in host it describes.

usage: check-docs.py [ROOT]

The example is the real standin/samples/demo.mesh, byte for byte; each table of verbs
lists exactly the verbs of the reader's own verb table (kMeshVerbs in
standin/document.cpp, kDriverVerbs in standin/dialog_driver.cpp), and the table of
names lists exactly the names of the dialog's controls (kControlNames there).
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
PAGE = "docs/mesh-format.md"
SAMPLE = "standin/samples/demo.mesh"


def code_verbs(source, table):
    text = (ROOT / source).read_text(encoding="utf-8")
    block = re.search(table + r"\[\] = \{(.*?)\n\};", text, re.S)
    return set(re.findall(r'\{"([a-z-]+)",', block.group(1)))


def code_names(source, table):
    """Every quoted name of the table's rows (a short name and an identifier's name)."""
    text = (ROOT / source).read_text(encoding="utf-8")
    block = re.search(table + r"\[\] = \{(.*?)\n\};", text, re.S)
    return set(re.findall(r'"([A-Za-z_-]+)"', block.group(1)))


def page_table(section, header):
    """The rows of the section's table whose first header cell is `header`."""
    rows, inside = [], False
    for line in section.splitlines():
        cells = [cell.strip() for cell in re.split(r"(?<!\\)\|", line)]
        if len(cells) > 2 and cells[1] == header:
            inside = True
        elif inside and len(cells) > 2:
            rows.append(cells[1:-1])
        elif inside:
            break
    return rows


def page_verbs(section, header):
    """The first word of every code span in the first column of the section's table."""
    verbs = set()
    for cells in page_table(section, header):
        verbs.update(span.split()[0] for span in re.findall(r"`([^`]+)`", cells[0]))
    return verbs


def page_names(section, header):
    """Every code span of the first two columns of the section's table."""
    names = set()
    for cells in page_table(section, header):
        names.update(re.findall(r"`([^`]+)`", cells[0] + cells[1]))
    return names


def main():
    page = (ROOT / PAGE).read_text(encoding="utf-8")
    failures = []
    example = re.search(r"Example \(`" + re.escape(SAMPLE) + r"`\):\n\n```\n(.*?)```\n", page, re.S)
    sample = (ROOT / SAMPLE).read_text(encoding="utf-8")
    if example is None:
        failures.append(f"{PAGE}: no example block of {SAMPLE}")
    elif example.group(1) != sample:
        failures.append(f"{PAGE}: the example differs from {SAMPLE}; copy the file into it")
    mesh_part, _, steps_part = page.partition("## Driving the dialog")
    for section, header, source, table in ((mesh_part, "line", "standin/document.cpp", "kMeshVerbs"),
                                           (steps_part, "step", "standin/dialog_driver.cpp", "kDriverVerbs")):
        documented, read = page_verbs(section, header), code_verbs(source, table)
        if documented != read:
            failures.append(f"{PAGE}: verbs of {table}: expected {sorted(read)}, "
                            f"documented {sorted(documented)}")
    documented, read = page_names(steps_part, "name"), code_names("standin/dialog_driver.cpp", "kControlNames")
    if documented != read:
        failures.append(f"{PAGE}: names of kControlNames: expected {sorted(read)}, documented {sorted(documented)}")
    for failure in failures:
        print(failure)
    if not failures:
        print(f"{PAGE}: the example is {SAMPLE}; both tables list the readers' verbs, and the names table "
              "the dialog's controls")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

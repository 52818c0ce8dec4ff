#!/usr/bin/python3
"""Holds README.md and docs/ to the code, the scripts and the tests they describe.

usage: check-docs.py [ROOT]

- docs/standin-host.md: the example is the real standin/samples/demo.mesh, byte for
  byte; each table of verbs lists exactly the verbs of the reader's own verb table
  (kMeshVerbs in standin/document.cpp, kDriverVerbs in standin/dialog_driver.cpp), and
  the table of names lists exactly the names of the dialog's controls (kControlNames).
- Every relative link and picture of README.md and docs/*.md names a file that exists,
  and a heading of that page when it names one (#anchor).
- The label table of docs/testing.md lists exactly the labels the CMake files give, and
  every label a `ctest -L`/`-LE` in README.md or docs/ names is one of them.
- Every `scripts/...` path named exists; a command line that runs sweep-angles.py or
  fresh-machine.sh gives one of its modes.
- The page bench.sh writes its tables into holds the markers it writes between.
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2]).resolve()
PAGE = "docs/standin-host.md"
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


def mesh_format(failures):
    page = (ROOT / PAGE).read_text(encoding="utf-8")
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


def pages():
    return [ROOT / "README.md"] + sorted((ROOT / "docs").glob("*.md"))


def without_code_blocks(text):
    return re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)


def heading_anchors(text):
    """The anchors of a page's headings, as the usual Markdown renderers make them."""
    anchors = set()
    for heading in re.findall(r"^#+ +(.+?) *$", without_code_blocks(text), re.M):
        slug = re.sub(r"[^\w\- ]", "", heading.strip().lower().replace("`", ""))
        anchors.add(slug.replace(" ", "-"))
    return anchors


def links(failures):
    for page in pages():
        text = page.read_text(encoding="utf-8")
        for target in re.findall(r"\]\(([^)\s]+)\)", without_code_blocks(text)):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            linked = (page.parent / path).resolve() if path else page
            where = f"{page.relative_to(ROOT)}: link {target}"
            if not linked.exists():
                failures.append(f"{where}: no such file")
            elif anchor and linked.suffix == ".md" and anchor not in heading_anchors(linked.read_text(encoding="utf-8")):
                failures.append(f"{where}: no heading with that anchor in {linked.relative_to(ROOT)}")


def cmake_labels():
    labels = set()
    for path in list((ROOT / "tests").rglob("CMakeLists.txt")) + list((ROOT / "cmake").glob("*.cmake")):
        for value in re.findall(r'\bLABELS\s+("[^"]*"|[^\s)]+)', path.read_text(encoding="utf-8")):
            labels.update(word for word in value.strip('"').split(";") if word and not word.startswith("$"))
    return labels


def labels(failures):
    known = cmake_labels()
    testing = (ROOT / "docs/testing.md").read_text(encoding="utf-8")
    section = testing.partition("## What each label proves")[2].partition("\n## ")[0]
    documented = {cells[0].strip("`") for cells in page_table(section, "label") if cells[0].strip("-")}
    if documented != known:
        failures.append(f"docs/testing.md: the label table lists {sorted(documented)}, "
                        f"the CMake files give {sorted(known)}")
    for page in pages():
        text = page.read_text(encoding="utf-8")
        for option in re.findall(r"(?<![\w-])-LE?\s+('[^']*'|[\w|^$\\-]+)", text):
            for label in option.strip("'`").replace("\\|", "|").split("|"):
                if label.strip("^$") not in known:
                    failures.append(f"{page.relative_to(ROOT)}: ctest label {label} named in {option}: "
                                    f"no test has it (labels: {sorted(known)})")


def script_modes(name):
    """The modes a script takes as its first argument, read from the script itself."""
    text = (ROOT / "scripts" / name).read_text(encoding="utf-8")
    if name.endswith(".py"):
        return set(re.findall(r'"([a-z-]+)"', re.search(r'add_argument\("target", choices=\[(.*?)\]', text).group(1)))
    return set(re.search(re.escape(name.split("/")[-1]) + r" \[([a-z|]+)\]", text).group(1).split("|"))


def scripts(failures):
    modes = {name: script_modes(name) for name in ("dev/sweep-angles.py", "dev/fresh-machine.sh")}
    for page in pages():
        text = page.read_text(encoding="utf-8")
        for path in sorted(set(re.findall(r"\bscripts/[\w./-]*\w", text))):
            if not (ROOT / path).exists():
                failures.append(f"{page.relative_to(ROOT)}: {path} does not exist")
        for name, known in modes.items():
            for mode in re.findall(r"(?:bash|python3) scripts/" + re.escape(name) + r"(?: +([a-z-]+))?", text):
                if mode not in known:
                    failures.append(f"{page.relative_to(ROOT)}: scripts/{name} named with "
                                    f"{mode or 'no mode'}; its modes: {sorted(known)}")


def bench_page(failures):
    page = re.search(r"BENCH_PAGE:-([^}]+)\}", (ROOT / "scripts/dev/bench.sh").read_text(encoding="utf-8")).group(1)
    lines = (ROOT / page).read_text(encoding="utf-8").splitlines()
    for marker in ("<!-- bench:begin -->", "<!-- bench:end -->"):
        if marker not in lines:
            failures.append(f"{page}: no line {marker}, between which scripts/dev/bench.sh writes its tables")


def main():
    failures = []
    for check in (mesh_format, links, labels, scripts, bench_page):
        check(failures)
    for failure in failures:
        print(failure)
    if not failures:
        print(f"{PAGE}: the example is {SAMPLE}; both tables list the readers' verbs, and the names table "
              "the dialog's controls; every link resolves; the labels are the tests' own; every script named "
              "exists, with its mode; the bench page has its markers")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

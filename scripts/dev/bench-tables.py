#!/usr/bin/python3
"""The tables of scripts/dev/bench.sh, from the results of one run.

usage: bench-tables.py RESULTS PAGE MODEL...

RESULTS is the folder bench.sh filled (Google Benchmark JSON per profile and round,
llvm-mca costs per profile and MODEL, the whole command's TSV per round, the load
before and after). Prints the tables, and puts them into PAGE (docs/speed.md) between
<!-- bench:begin --> and <!-- bench:end --> when it has both lines (PAGE "-": nowhere).
"""
import datetime, json, os, subprocess, sys

results, page, models = sys.argv[1], sys.argv[2], sys.argv[3:]
profiles = ("en-311", "ja-240")
cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")), "?")
load = [open(os.path.join(results, name)).read().strip() for name in ("load-before", "load-after")]
here = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
git = ["git", "-C", here]
commit = subprocess.run(git + ["rev-parse", "--short", "HEAD"], capture_output=True, text=True).stdout.strip()
changed = subprocess.run(git + ["status", "--porcelain", "--", "src", "res", "standin", "bench", "cmake", "tools",
                                "CMakeLists.txt"], capture_output=True, text=True).stdout.strip()
out = [f"Measured {datetime.date.today()} by `bash scripts/dev/bench.sh` at commit {commit or '?'}"
       + (" with changes to the code not yet committed" if changed else "")
       + f", on {cpu}, {os.cpu_count()} cores, one used; load average {load[0]} before and {load[1]} after "
       "the run. Each ratio compares two figures taken side by side in one run.", "",
       "Per-corner arithmetic, native x86_64, median of 5 runs of 2^20 corners, the best of 3 rounds "
       "(spread: the transform's medians of the 3 rounds, lowest to highest):", "",
       "| profile | transform Mcorners/s | spread | mean Mcorners/s | copy floor Mcorners/s | copy / transform | copy / mean |",
       "|---|---:|---:|---:|---:|---:|---:|"]
rounds = (1, 2, 3)
transform = {}
for profile in profiles:
    medians = []  # per round: benchmark name to Mcorners/s
    for round in rounds:
        with open(os.path.join(results, f"{profile}-{round}.json")) as f:
            data = json.load(f)
        medians.append({b["run_name"]: b["items_per_second"] / 1e6
                        for b in data["benchmarks"] if b.get("aggregate_name") == "median"})
    best = max(medians, key=lambda speed: speed["Transform"])
    low, high = min(m["Transform"] for m in medians), max(m["Transform"] for m in medians)
    copy = best["CopyFloor"]
    transform[profile] = best["Transform"]
    out.append(f"| {profile} | {best['Transform']:.0f} | {low:.0f}–{high:.0f} | {best['Mean']:.0f} | {copy:.0f} "
               f"| {copy / best['Transform']:.1f} | {copy / best['Mean']:.1f} |")

# The i686 deliverables' own code, costed, beside the speed measured on x86-64.
names = {"znver3": "Zen 3", "skylake": "Skylake"}
cost = {}
for profile in profiles:
    for model in models:
        cycles, instructions = open(os.path.join(results, f"mca-{profile}-{model}.tsv")).read().split()
        cost[profile, model] = (float(cycles), int(instructions))
out += ["", "Per-corner work of the i686 deliverables, costed, not timed: the apply pass's loop "
        "for one selected corner as it runs in `dist/<profile>/Tilvane.dll`, the arithmetic inlined into it and "
        "the host's function counted as its call instruction alone, costed in cycles per corner (steady state) "
        "by llvm-mca 14's model of each named processor, beside the x86-64 speed of the arithmetic alone "
        "measured above; the last row divides ja-240 by en-311:", "",
        "| profile | x86-64 measured ns/corner | "
        + " | ".join(f"i686 cycles/corner, {names.get(m, m)} model" for m in models)
        + " | i686 instructions/corner |",
        "|---|---:|" + "---:|" * len(models) + "---:|"]
for profile in profiles:
    out.append(f"| {profile} | {1e3 / transform[profile]:.2f} | "
               + " | ".join(f"{cost[profile, m][0]:.1f}" for m in models)
               + f" | {cost[profile, models[0]][1]} |")
out.append("| ja-240 / en-311 | " + f"{transform['en-311'] / transform['ja-240']:.2f} | "
           + " | ".join(f"{cost['ja-240', m][0] / cost['en-311', m][0]:.2f}" for m in models)
           + f" | {cost['ja-240', models[0]][1] / cost['en-311', models[0]][1]:.2f} |")

out += ["", "Whole command under Wine (x64 build), every corner selected, dialog answered at once, "
        "both profiles' DLLs in one stand-in host taking turns, 9 runs in each of 3 rounds; baseline: the same "
        "host calls made by the stand-in host itself, each run right after the command. Command and baseline: "
        "the best run. Beyond the dialog / baseline: the command less its dialog (the dialog window's life from "
        "its creation to the end of its destruction, timed inside each command) against the baseline, "
        "1 + (the round's median of the command beyond its dialog less the baseline) / (the round's best "
        "baseline); the median round, and the spread of the 3 rounds, lowest to highest:", "",
        "| profile | quads | command ms | baseline ms | beyond the dialog / baseline | spread |",
        "|---|---:|---:|---:|---:|---:|"]
fixed, phases = {}, {}
for profile in profiles:
    best, ratios = {}, {}  # quads: lowest command and baseline times; each round's ratio
    for round in rounds:
        for line in open(os.path.join(results, f"wine-{round}.tsv")):
            kind, plugin, quads, *figures = line.rstrip("\n").split("\t")
            if kind == "phases":  # the medians of one round: before the window, destroying it, after
                if profiles[int(plugin)] == profile and float(quads) == 1:
                    phases.setdefault(profile, []).append([float(f) for f in figures])
                continue
            if profiles[int(plugin)] != profile:
                continue
            quads, command, baseline, rest = map(float, (quads, *figures))
            best[quads] = [min(pair) for pair in zip(best.get(quads, (command, baseline)), (command, baseline))]
            ratios.setdefault(quads, []).append((rest, 1 + rest / baseline if baseline > 0 else None))
    for quads in sorted(best):
        command, baseline = best[quads]
        if quads == 1:  # one quad: what the dialog alone costs, nothing to compare
            fixed[profile] = sorted(rest for rest, _ in ratios[quads])[len(rounds) // 2]
            out.append(f"| {profile} | 1 (the dialog alone) | {command:.1f} | | | |")
            continue
        each = sorted(ratio for _, ratio in ratios[quads])
        out.append(f"| {profile} | {quads:,.0f} | {command:.1f} | {baseline:.2f} | {each[len(each) // 2]:.2f} "
                   f"| {each[0]:.2f}–{each[-1]:.2f} |")
middle = [sorted(phases[p])[len(rounds) // 2] for p in profiles]  # the round of the middle time before the window
out += ["", "One command on one quad beyond its dialog and the baseline (median round): "
        + ", ".join(f"{fixed[p]:.2f} ms ({p})" for p in profiles)
        + "; from the command's start to the dialog window's creation "
        + ", ".join(f"{m[0]:.2f} ms" for m in middle) + ", from the end of the window's destruction to the "
        "command's return " + ", ".join(f"{m[2]:.2f} ms" for m in middle)
        + "; the destruction itself, counted with the dialog, " + ", ".join(f"{m[1]:.2f} ms" for m in middle) + "."]
table = "\n".join(out)
print(table)

if page != "-":
    text = open(page).read()
    begin, end = "<!-- bench:begin -->\n", "<!-- bench:end -->"
    lines = text.splitlines()
    if begin.strip() not in lines or end not in lines:
        sys.exit(f"bench-tables: {page} has no lines {begin.strip()} and {end} to put the tables between")
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    new = head + begin + table + "\n" + end + tail
    if new != text:
        open(page, "w").write(new)

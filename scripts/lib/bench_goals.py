#!/usr/bin/env python3
"""The goals the benchmark sources state, run once and compared (used by scripts/bench-check).

A goal is one line comment beside the counter it is about, in any source of bench/:

    // goal: BM_Name counter >= 0.5
    // goal: BM_Name/30 counter <= 1.5

BM_Name is the benchmark as registered (a run counts when its name is BM_Name or starts with
BM_Name/); the comparison is >= or <=. Every run of that benchmark must produce the counter and
meet the goal; a goal with no run producing its counter is a fault of its own.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

GOAL = re.compile(r"^\s*//\s*goal:\s*(\S+)\s+(\w+)\s*(>=|<=)\s*([-+0-9.eE]+)\s*$")
TARGET = re.compile(r"\b(add_executable|target_sources)\(\s*(\w+)([^)]*)\)", re.S)


def programs_and_sources(bench):
    """Each benchmark program of bench/CMakeLists.txt with its own source files."""
    with open(os.path.join(bench, "CMakeLists.txt"), encoding="utf-8") as f:
        text = re.sub(r"#[^\n]*", "", f.read())
    sources = {}
    for _, name, rest in TARGET.findall(text):
        files = [t for t in rest.split() if re.search(r"\.(cpp|h)$", t)]
        if files:
            sources.setdefault(name, []).extend(files)
    return sources


def goals_of(bench, files):
    goals = []
    for name in files:
        path = os.path.join(bench, name)
        with open(path, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if "goal:" not in line:
                    continue
                m = GOAL.match(line)
                if not m:
                    if re.match(r"^\s*//\s*goal:", line):
                        sys.exit(f"{path}:{number}: a goal reads '// goal: BM_Name counter >= 0.5'")
                    continue
                goals.append({"benchmark": m.group(1), "counter": m.group(2), "op": m.group(3),
                              "value": float(m.group(4)), "where": f"bench/{name}:{number}"})
    return goals


def belongs(run_name, benchmark):
    return run_name == benchmark or run_name.startswith(benchmark + "/")


def run_benchmark(exe, name, min_time):
    """The runs of one benchmark in a process of its own, or an error text."""
    pattern = "^" + re.escape(name) + "(/|$)"
    with tempfile.NamedTemporaryFile(suffix=".json", delete=False) as out:
        path = out.name
    try:
        command = [exe, "--benchmark_filter=" + pattern, "--benchmark_repetitions=1",
                   "--benchmark_min_time=" + min_time, "--benchmark_out=" + path,
                   "--benchmark_out_format=json"]
        print("$ " + " ".join(command), file=sys.stderr, flush=True)
        try:
            status = subprocess.run(command, stdout=sys.stderr, stderr=sys.stderr).returncode
        except OSError as failure:
            return [], f"did not start: {failure.strerror}"
        try:
            with open(path, encoding="utf-8") as f:
                runs = json.load(f).get("benchmarks", [])
        except (OSError, ValueError):
            runs = []
        error = f"exited with {status}" if status != 0 else None
        return [r for r in runs if r.get("run_type", "iteration") == "iteration"], error
    finally:
        os.unlink(path)


def run_program(exe, goals, min_time):
    """The runs of the program's benchmarks that state goals, each benchmark in a process of its
    own (what one leaves in the process, its peak memory or the allocator's set-up, never reaches
    another's figures), and an error text for each benchmark whose process failed."""
    runs, errors = [], {}
    for name in sorted({g["benchmark"] for g in goals}):
        mine, error = run_benchmark(exe, name, min_time)
        runs += mine
        if error:
            errors[name] = error
    return runs, errors


def check(goals, runs, errors):
    """One row per goal and run: (goal, run name, figure or None, met, note)."""
    rows = []
    for g in goals:
        mine = [r for r in runs if belongs(r.get("run_name", r.get("name", "")), g["benchmark"])]
        produced = [r for r in mine if g["counter"] in r]
        if not produced:
            notes = [r.get("error_message", "") for r in mine if r.get("error_occurred")]
            note = "not produced" + (": " + notes[0] if notes and notes[0] else "")
            if g["benchmark"] in errors:
                note += f" (program {errors[g['benchmark']]})"
            elif not mine:
                note += " (no run of the benchmark)"
            rows.append((g, g["benchmark"], None, False, note))
            continue
        for r in produced:
            figure = float(r[g["counter"]])
            met = figure >= g["value"] if g["op"] == ">=" else figure <= g["value"]
            rows.append((g, r.get("name", g["benchmark"]), figure, met, "" if met else "short"))
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--bench", required=True, help="the bench/ folder")
    parser.add_argument("--bin", required=True, help="the folder of the built programs")
    parser.add_argument("--min-time", default="0.2")
    parser.add_argument("--list", action="store_true", help="print the programs with goals")
    parser.add_argument("programs", nargs="*")
    args = parser.parse_args()

    sources = programs_and_sources(args.bench)
    every = {p: goals_of(args.bench, files) for p, files in sources.items()}
    every = {p: g for p, g in every.items() if g}
    if args.list:
        print(" ".join(sorted(every)))
        return 0
    chosen = args.programs or sorted(every)
    unknown = [p for p in chosen if p not in every]
    if unknown:
        sys.exit("no goals stated for: " + " ".join(unknown) + " (programs with goals: "
                 + " ".join(sorted(every)) + ")")

    rows = []
    for program in chosen:
        runs, errors = run_program(os.path.join(args.bin, program), every[program], args.min_time)
        rows += [(program,) + row for row in check(every[program], runs, errors)]

    table = [("program", "benchmark", "counter", "goal", "figure", "")]
    for program, g, name, figure, met, note in rows:
        value = f"{g['value']:g}"
        table.append((program, name, g["counter"], f"{g['op']} {value}",
                      "-" if figure is None else f"{figure:.4g}", "ok" if met else "FAULT " + note))
    widths = [max(len(r[i]) for r in table) for i in range(len(table[0]))]
    print()
    for r in table:
        print("  ".join(c.ljust(w) for c, w in zip(r, widths)).rstrip())
    faults = [r for r in rows if not r[4]]
    print(f"\n{len(rows) - len(faults)} of {len(rows)} goals met" +
          (f"; {len(faults)} fall short or were not measured:" if faults else "."))
    for program, g, name, figure, met, note in faults:
        print(f"  {program} {name} {g['counter']} {g['op']} {g['value']:g}: "
              + ("-" if figure is None else f"{figure:.4g}") + f" ({note}; {g['where']})")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())

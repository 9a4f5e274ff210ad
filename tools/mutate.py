#!/usr/bin/env python3
"""Puts small faults into a scratch copy of the project, one at a time, and runs the suite.

Each fault of the table (tools/mutations.txt) replaces one exact text in one file. The copy
is built once; then for each fault the file is changed, the build brought up to date, and the
`unit` label run; where no unit test fails, the rest of the suite runs too. The fault is
caught when a test fails, and survives otherwise. A survivor the table marks harmless (a `?`
line saying why) is told as such; any other survivor makes the run fail.

The table, one fault a block:

    # what a player or a file would lose (the fault's title)
    @ game/round_start.cpp
    - savePendingNames();
    + (nothing)
    ? why it does no harm, for a fault that is meant to survive
    & -R ^script\.install_launcher$    (ctest arguments: the tests to try first)

A block that starts with `@` and no title of its own is a further edit of the fault above (to
move a line, say). `-` lines are the text to find (several lines join with line breaks; it must occur exactly
once), `+` lines its replacement (none: the text is deleted). A `-` or `+` alone is an empty
line.

    tools/mutate.py                 # every fault
    tools/mutate.py --only 3,17     # the third and the seventeenth
    tools/mutate.py --list          # the table, numbered, checked against the sources
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
DEFAULT_TABLE = Path(__file__).resolve().parent / "mutations.txt"


@dataclass
class Edit:
    path: str
    find: list = field(default_factory=list)
    replace: list = field(default_factory=list)

    @property
    def old(self):
        return "\n".join(self.find)

    @property
    def new(self):
        return "\n".join(self.replace)


@dataclass
class Fault:
    number: int
    title: str
    edits: list = field(default_factory=list)
    harmless: str = ""
    first: list = field(default_factory=list)
    line: int = 0

    @property
    def path(self):
        return self.edits[0].path


def read_table(path):
    faults = []
    title = ""
    for number, raw in enumerate(path.read_text().splitlines(), 1):
        if not raw.strip():
            continue
        mark, text = raw[0], raw[2:] if len(raw) > 1 else ""
        if mark == "#":
            title = raw[1:].strip()
        elif mark == "@" and (title or not faults):
            faults.append(Fault(len(faults) + 1, title, [Edit(text.strip())], line=number))
            title = ""
        elif mark == "@":
            # No title of its own: a further edit of the same fault.
            faults[-1].edits.append(Edit(text.strip()))
        elif not faults or mark not in "-+?&" or (len(raw) > 1 and raw[1] != " "):
            sys.exit(f"{path}:{number}: not a table line: {raw!r}")
        elif mark == "-":
            faults[-1].edits[-1].find.append(text)
        elif mark == "+":
            faults[-1].edits[-1].replace.append(text)
        elif mark == "&":
            faults[-1].first = text.split()
        else:
            faults[-1].harmless = text
    for fault in faults:
        if not fault.title:
            sys.exit(f"{path}:{fault.line}: fault {fault.number} has no title")
        if not all(edit.find for edit in fault.edits):
            sys.exit(f"{path}:{fault.line}: fault {fault.number} has an edit with nothing to find")
    return faults


def check_against(faults, tree):
    problems = []
    for fault in faults:
        for edit in fault.edits:
            source = tree / edit.path
            if not source.is_file():
                problems.append(f"fault {fault.number} (line {fault.line}): no file {edit.path}")
                continue
            count = source.read_text().count(edit.old)
            if count != 1:
                problems.append(f"fault {fault.number} (line {fault.line}): the text occurs "
                                f"{count} times in {edit.path}")
    return problems


def copy_tree(destination):
    listed = subprocess.run(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        cwd=ROOT, check=True, capture_output=True).stdout.decode().split("\0")
    for name in filter(None, listed):
        source = ROOT / name
        if source.is_file():
            target = destination / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target)


FAILED = re.compile(r"^\s*\d+/\d+ Test\s+#\d+: (\S+) .*?\*\*\*(Failed|Exception|Timeout|Not Run)")


def run_tests(build, jobs, labels):
    command = ["ctest", "--test-dir", str(build), "-j", str(jobs), "--stop-on-failure"] + labels
    result = subprocess.run(command, capture_output=True, text=True, errors="replace",
                            env=dict(os.environ, CI="true"))
    failed = [m.group(1) for m in map(FAILED.match, result.stdout.splitlines()) if m]
    if result.returncode != 0 and not failed:
        failed = ["(ctest itself: " + (result.stdout + result.stderr).strip()[-200:] + ")"]
    return failed


def build(build_dir, jobs):
    result = subprocess.run(["cmake", "--build", str(build_dir), "-j", str(jobs)],
                            capture_output=True, text=True, errors="replace")
    return result.returncode == 0, result.stdout[-3000:] + result.stderr[-3000:]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--table", type=Path, default=DEFAULT_TABLE)
    parser.add_argument("--only", help="comma-separated fault numbers")
    parser.add_argument("--list", action="store_true", help="print the table and check it")
    parser.add_argument("--jobs", "-j", type=int, default=8)
    parser.add_argument("--keep", type=Path, help="scratch folder to use and keep")
    args = parser.parse_args()

    faults = read_table(args.table)
    problems = check_against(faults, ROOT)
    if args.list:
        for fault in faults:
            print(f"{fault.number:3d}  {fault.path:40s} {fault.title}")
    if problems:
        print("\n".join(problems), file=sys.stderr)
        return 2
    if args.list:
        return 0
    if args.only:
        wanted = {int(n) for n in args.only.split(",")}
        faults = [f for f in faults if f.number in wanted]

    scratch = args.keep or Path(tempfile.mkdtemp(prefix="lettergrim-mutate-"))
    scratch.mkdir(parents=True, exist_ok=True)
    tree, build_dir = scratch / "src", scratch / "build"
    if tree.exists():
        shutil.rmtree(tree)
    tree.mkdir()
    copy_tree(tree)
    # Warnings stay warnings here: a fault that compiles with one is still a fault to catch.
    subprocess.run(["cmake", "-S", str(tree), "-B", str(build_dir), "-G", "Ninja",
                    "-DCMAKE_BUILD_TYPE=Debug", "-DBUILD_TESTING=ON"],
                   check=True, capture_output=True)
    built, log = build(build_dir, args.jobs)
    if not built:
        print(log, file=sys.stderr)
        sys.exit("the unchanged copy does not build")
    baseline = run_tests(build_dir, args.jobs, ["-L", "unit"])
    if baseline:
        sys.exit(f"the unchanged copy fails: {', '.join(baseline)}")

    results = []
    for fault in faults:
        started = time.monotonic()
        originals = {}
        for edit in fault.edits:
            source = tree / edit.path
            originals.setdefault(source, source.read_text())
            source.write_text(source.read_text().replace(edit.old, edit.new, 1))
        try:
            built, log = build(build_dir, args.jobs)
            if not built:
                outcome, by = "does not build", log.strip().splitlines()[-1:]
            else:
                by, outcome = [], "caught by unit"
                if fault.first:
                    by = run_tests(build_dir, args.jobs, fault.first)
                    outcome = "caught"
                if not by:
                    by = run_tests(build_dir, args.jobs, ["-L", "unit"])
                    outcome = "caught by unit"
                if not by:
                    by = run_tests(build_dir, args.jobs, ["-LE", "unit"])
                    outcome = "caught" if by else "survived"
        finally:
            for source, original in originals.items():
                source.write_text(original)
        if outcome == "survived" and fault.harmless:
            outcome = "survived, harmless"
        results.append((fault, outcome, by))
        detail = f": {', '.join(by[:3])}" if by else ""
        if outcome == "survived, harmless":
            detail = f": {fault.harmless}"
        print(f"{fault.number:3d} {outcome:18s} {fault.path}: {fault.title}{detail}"
              f" ({time.monotonic() - started:.0f} s)", flush=True)
    built, _ = build(build_dir, args.jobs)

    caught = [r for r in results if r[1].startswith("caught")]
    by_unit = [r for r in results if r[1] == "caught by unit"]
    harmless = [r for r in results if r[1] == "survived, harmless"]
    survived = [r for r in results if r[1] == "survived"]
    broken = [r for r in results if r[1] == "does not build"]
    print(f"\ntried {len(results)}, caught {len(caught)} ({len(by_unit)} by the unit label), "
          f"survived {len(survived) + len(harmless)} ({len(harmless)} harmless), "
          f"did not build {len(broken)}")
    for fault, outcome, _ in survived + broken:
        print(f"  {outcome}: {fault.number} {fault.path}: {fault.title}")
    if not args.keep:
        shutil.rmtree(scratch, ignore_errors=True)
    return 1 if survived or broken else 0


if __name__ == "__main__":
    sys.exit(main())

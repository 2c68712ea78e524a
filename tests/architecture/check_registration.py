#!/usr/bin/env python3
"""Checks that ctest knows every test of every GoogleTest binary.

  check_registration.py BINARIES CTEST TEST_DIR

BINARIES lists one binary a line, as tests/registration.cmake writes it, the fields
separated by tabs:
  discover <path>               each of its tests must be a ctest test running <path>
  run-by <path> <test>...       the named ctest tests run <path> whole (no filter)
Also every ctest test must have a label. Prints each problem and exits 1 on any.
"""
import json
import os
import subprocess
import sys


def listed_tests(binary):
    """The full names --gtest_list_tests gives, as gtest_discover_tests names them
    with NO_PRETTY_VALUES and NO_PRETTY_TYPES."""
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    run = subprocess.run([binary, "--gtest_list_tests"], capture_output=True, text=True, env=env)
    if run.returncode != 0:
        raise RuntimeError(f"{binary} --gtest_list_tests exited {run.returncode}: {run.stderr.strip()}")
    names, suite = [], None
    for line in run.stdout.splitlines():
        name = line.split("#")[0].strip()
        if not name:
            continue
        if line.startswith(" "):
            if suite is None:
                raise RuntimeError(f"{binary}: a test before any suite in its list: {line!r}")
            names.append(suite + name)
        else:
            suite = name
    return names


def main():
    binaries_file, ctest, test_dir = sys.argv[1:4]
    shown = subprocess.run([ctest, "--test-dir", test_dir, "--show-only=json-v1"],
                           capture_output=True, text=True, check=True)
    tests = json.loads(shown.stdout)["tests"]
    by_name = {}
    for test in tests:
        by_name[test["name"]] = test
    problems = []

    for test in tests:
        labels = [p["value"] for p in test.get("properties", []) if p["name"] == "LABELS"]
        if not labels or not labels[0]:
            problems.append(f"{test['name']}: has no label")

    with open(binaries_file) as listing:
        entries = [line.rstrip("\n").split("\t") for line in listing if line.strip()]
    for entry in entries:
        if len(entry) < 2:
            problems.append(f"{binaries_file}: unknown entry {' '.join(entry)}")
            continue
        kind, binary = entry[0], entry[1]
        shown_as = os.path.basename(binary)
        if kind == "discover":
            known = {t["name"] for t in tests if t.get("command") and t["command"][0] == binary}
            try:
                names = listed_tests(binary)
            except (OSError, RuntimeError) as error:
                problems.append(f"{shown_as}: cannot list its tests: {error}")
                continue
            for name in names:
                if name not in known:
                    problems.append(f"{shown_as}: lists {name}, which ctest does not know")
        elif kind == "run-by":
            for name in entry[2:]:
                test = by_name.get(name)
                if test is None:
                    problems.append(f"{shown_as}: is run by {name}, which ctest does not know")
                    continue
                command = test.get("command") or []
                if binary not in command:
                    problems.append(f"{shown_as}: is not in the command of {name}")
                if any(arg.startswith("--gtest_filter") for arg in command):
                    problems.append(f"{shown_as}: {name} runs only the tests its filter names")
        else:
            problems.append(f"{binaries_file}: unknown entry {' '.join(entry)}")

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

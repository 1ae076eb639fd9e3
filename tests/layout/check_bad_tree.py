#!/usr/bin/env python3
"""The layer check must fail on a small tree that breaks each of its rules, and name each break.

Usage: check_bad_tree.py CHECK_LAYERS BAD_TREE
"""
import subprocess
import sys

EXPECTED = [
    "src/core/upward.h: core/ includes gfx/, a higher layer",
    "src/gfx/drawing.h: includes an SDL header outside src/platform/",
    "src/gfx/drawing.h: names SDL_Flip outside src/platform/",
    "src/gfx/network.h: includes an ENet header outside src/platform/",
    "src/gfx/network.h: names enet_host_service outside src/platform/",
    "src/widgets/ has no place in the layer order",
    "tools/one/main.cpp: tools/one/ includes another tool's folder two/",
    "tools/two/helper.h: tools/two/ includes another tool's folder one/",
]


def main():
    check, tree = sys.argv[1], sys.argv[2]
    run = subprocess.run([sys.executable, check, f"{tree}/src", f"{tree}/tools"], capture_output=True, text=True)
    failures = []
    if run.returncode != 1:
        failures.append(f"exit status {run.returncode}, expected 1")
    for line in EXPECTED:
        if line not in run.stdout:
            failures.append(f"missing: {line}")
    for failure in failures:
        print(failure)
    if failures:
        print(run.stdout)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

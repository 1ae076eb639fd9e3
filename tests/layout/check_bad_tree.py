#!/usr/bin/env python3
"""The layer check must fail on a small tree that breaks each of its rules, and name each break.

Usage: check_bad_tree.py CHECK_LAYERS BAD_TREE
"""
import subprocess
import sys

EXPECTED = [
    "src/core/upward.h: core/ includes gfx/, which its entry in the layer map does not name",
    "src/gfx/drawing.h: includes an SDL header outside src/platform/",
    "src/gfx/drawing.h: names SDL_Flip outside src/platform/",
    "src/gfx/network.h: includes an ENet header outside src/platform/net/ and src/platform/relay/",
    "src/gfx/network.h: names enet_host_service outside src/platform/net/ and src/platform/relay/",
    "src/gfx/network.h: includes a libwebsockets header outside src/platform/relay/",
    "src/gfx/network.h: names lws_service outside src/platform/relay/",
    "src/gfx/window.h: gfx/ includes platform/sdl/, a port that not every build of it has",
    "src/widgets/ has no entry in the layer map",
    "layers.txt:5: loop names online, which is not above it",
    "layer map: loop (every build) names online, built for native only",
    "layer map: gfx names core but includes nothing from it",
    "tools/one/main.cpp: tools/one/ includes another tool's folder two/",
    "tools/two/helper.h: tools/two/ includes another tool's folder one/",
    "layout.md: the row of gfx lists ['core'], the layer map ['core', 'platform']",
    "layout.md: the layout table has no row for loop",
    "layout.md: the layout table lists widgets, which the layer map does not",
]


def main():
    check, tree = sys.argv[1], sys.argv[2]
    run = subprocess.run([sys.executable, check, "--docs", f"{tree}/layout.md", f"{tree}/src", f"{tree}/tools"],
                         capture_output=True, text=True)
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

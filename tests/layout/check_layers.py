#!/usr/bin/env python3
"""Checks the shape of src/: every folder includes only folders below it in the
layer order, so no two folders include each other, directly or round a cycle;
and only the platform folder includes an SDL header or names an SDL_/SDLK_
identifier.

Usage: check_layers.py SRC_DIR
"""
import re
import sys
from pathlib import Path

# Lowest first; a folder may include its own headers and those of folders before it.
LAYERS = ["core", "platform", "gfx", "players", "pickups", "match", "loop", "replay", "app"]

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)
SDL_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]SDL[^>"]*[>"]', re.M)
SDL_NAME = re.compile(r"\bSDLK?_\w+")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


def problems_in(src: Path):
    found = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in LAYERS:
            found.append(f"src/{folder}/ has no place in the layer order {LAYERS}")
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        folder = path.relative_to(src).parts[0]
        if folder not in LAYERS:
            continue
        rank = LAYERS.index(folder)
        text = path.read_text(encoding="utf-8")
        where = path.relative_to(src.parent)
        for included in PROJECT_INCLUDE.findall(text):
            if included not in LAYERS:
                found.append(f"{where}: includes from unknown folder {included}/")
            elif LAYERS.index(included) > rank:
                found.append(f"{where}: {folder}/ includes {included}/, a higher layer")
        if folder != "platform":
            if SDL_INCLUDE.search(text):
                found.append(f"{where}: includes an SDL header outside src/platform/")
            code = STRING.sub('""', COMMENT.sub("", text))
            for name in sorted(set(SDL_NAME.findall(code))):
                found.append(f"{where}: names {name} outside src/platform/")
    return found


def main():
    if len(sys.argv) != 2:
        print("usage: check_layers.py SRC_DIR", file=sys.stderr)
        return 2
    found = problems_in(Path(sys.argv[1]))
    for line in found:
        print(line)
    print(f"{len(found)} layering problems" if found else "layers: every include points down")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

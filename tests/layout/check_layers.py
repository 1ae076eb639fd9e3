#!/usr/bin/env python3
"""Checks the shape of src/ and tools/: every folder of src/ includes only folders
below it in the layer order, so no two folders include each other, directly or
round a cycle; a folder of tools/ sits above all of src/ and includes src/'s
folders and its own, never another tool's; and only the platform folder includes
an SDL or ENet header or names an SDL_/SDLK_/enet_/ENet identifier.

Usage: check_layers.py SRC_DIR [TOOLS_DIR]
"""
import re
import sys
from pathlib import Path

# Lowest first; a folder may include its own headers and those of folders before it.
LAYERS = ["core", "io", "platform", "gfx", "players", "pickups", "match", "loop", "computer", "online", "hud", "media", "replay", "app"]

PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/[^"]+"', re.M)
SDL_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]SDL[^>"]*[>"]', re.M)
SDL_NAME = re.compile(r"\bSDLK?_\w+")
ENET_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]enet/[^>"]*[>"]', re.M)
ENET_NAME = re.compile(r"\b(?:enet_\w+|ENet\w+|_ENet\w+|ENET_\w+)")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


def sources(top: Path):
    for path in sorted(top.rglob("*")):
        if path.suffix in (".h", ".cpp"):
            yield path.relative_to(top).parts[0], path, path.read_text(encoding="utf-8")


def problems_in(src: Path, tools: Path = None):
    found = []
    folders = sorted(p.name for p in src.iterdir() if p.is_dir())
    for folder in folders:
        if folder not in LAYERS:
            found.append(f"src/{folder}/ has no place in the layer order {LAYERS}")
    tool_folders = sorted(p.name for p in tools.iterdir() if p.is_dir()) if tools else []
    for folder, path, text in sources(tools) if tools else []:
        where = path.relative_to(tools.parent)
        for included in PROJECT_INCLUDE.findall(text):
            if included in tool_folders and included != folder:
                found.append(f"{where}: tools/{folder}/ includes another tool's folder {included}/")
            elif included not in LAYERS and included != folder:
                found.append(f"{where}: includes from unknown folder {included}/")
        if SDL_INCLUDE.search(text):
            found.append(f"{where}: includes an SDL header outside src/platform/")
        if ENET_INCLUDE.search(text):
            found.append(f"{where}: includes an ENet header outside src/platform/")
    for folder, path, text in sources(src):
        if folder not in LAYERS:
            continue
        rank = LAYERS.index(folder)
        where = path.relative_to(src.parent)
        for included in PROJECT_INCLUDE.findall(text):
            if included not in LAYERS:
                found.append(f"{where}: includes from unknown folder {included}/")
            elif LAYERS.index(included) > rank:
                found.append(f"{where}: {folder}/ includes {included}/, a higher layer")
        if folder != "platform":
            if SDL_INCLUDE.search(text):
                found.append(f"{where}: includes an SDL header outside src/platform/")
            if ENET_INCLUDE.search(text):
                found.append(f"{where}: includes an ENet header outside src/platform/")
            code = STRING.sub('""', COMMENT.sub("", text))
            for name in sorted(set(SDL_NAME.findall(code)) | set(ENET_NAME.findall(code))):
                found.append(f"{where}: names {name} outside src/platform/")
    return found


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: check_layers.py SRC_DIR [TOOLS_DIR]", file=sys.stderr)
        return 2
    found = problems_in(Path(sys.argv[1]), Path(sys.argv[2]) if len(sys.argv) == 3 else None)
    for line in found:
        print(line)
    print(f"{len(found)} layering problems" if found else "layers: every include points down")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

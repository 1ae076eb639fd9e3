#!/usr/bin/env python3
"""Checks src/ and tools/ against the layer map, SRC_DIR/layers.txt, which CMake
also builds and links the libraries from:

- every folder of src/ (and of tools/) has an entry in the map;
- a folder includes only its own headers and those of the layers its entry names,
  and names none that it never includes (the library would link it for nothing);
- an entry names only layers above it in the file, so there is no cycle;
- a layer built for both the desktop and the browser includes no layer built for
  one of them only, and only a desktop layer includes the window's port
  (platform/sdl/), only a browser layer the page's (platform/web/);
- a folder of tools/ never includes another tool's folder;
- only the platform folder includes an SDL header or names an SDL_/SDLK_
  identifier, only platform/net/ and platform/relay/ do so for ENet, and only
  platform/relay/ for libwebsockets;
- with --docs FILE, the table of FILE whose rows begin with a folder in backticks
  (`src/core/`) and whose second column lists the layers it may include lists
  exactly the map's entries.

Usage: check_layers.py [--docs FILE] SRC_DIR [TOOLS_DIR]
"""
import re
import sys
from pathlib import Path

# Parts of the platform layer that a build picks one of, each in a folder of its own.
PLATFORM_PORTS = {"platform/sdl": "native", "platform/web": "web"}

ENTRY = re.compile(r"^([a-z_/]+)(?: \[(native|web)\])?:(.*)$")
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+(?:/[a-z_]+)*)/[^"/]+"', re.M)
SDL_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]SDL[^>"]*[>"]', re.M)
SDL_NAME = re.compile(r"\bSDLK?_\w+")
ENET_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]enet/[^>"]*[>"]', re.M)
ENET_NAME = re.compile(r"\b(?:enet_\w+|ENet\w+|_ENet\w+|ENET_\w+)")
LWS_INCLUDE = re.compile(r'^\s*#\s*include\s+[<"]libwebsockets[^>"]*[>"]', re.M)
LWS_NAME = re.compile(r"\b(?:lws_\w+|LWS_\w+|WSI_TOKEN_\w+)")
# The layers that may speak ENet, and the one that may speak libwebsockets.
ENET_LAYERS = ("platform/net", "platform/relay")
LWS_LAYERS = ("platform/relay",)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')
DOCS_ROW = re.compile(r"^\|\s*`((?:src|tools)/[a-z_/]+?)/?`\s*\|([^|]*)\|", re.M)


class LayerMap:
    def __init__(self, path: Path):
        self.deps = {}  # layer -> list of layers it may include, in the map's order
        self.port = {}  # layer -> "native", "web" or ""
        self.problems = []
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            if not line.strip() or line.lstrip().startswith("#"):
                continue
            matched = ENTRY.match(line)
            if not matched:
                self.problems.append(f"{path.name}:{number}: not an entry 'folder [port]: layers...'")
                continue
            layer, port, deps = matched.group(1), matched.group(2) or "", matched.group(3).split()
            for dep in deps:
                if dep not in self.deps:
                    self.problems.append(f"{path.name}:{number}: {layer} names {dep}, which is not above it")
            self.deps[layer] = deps
            self.port[layer] = port

    def layer_of(self, folder: str):
        """The layer a folder's files belong to: the longest entry (or platform port) that holds it."""
        parts = folder.split("/")
        for length in range(len(parts), 0, -1):
            candidate = "/".join(parts[:length])
            if candidate in PLATFORM_PORTS:
                return "platform"
            if candidate in self.deps:
                return candidate
        return None


def port_of_include(included: str):
    for port_folder, port in PLATFORM_PORTS.items():
        if included == port_folder or included.startswith(port_folder + "/"):
            return port
    return ""


def sources(top: Path):
    for path in sorted(top.rglob("*")):
        if path.suffix in (".h", ".cpp"):
            yield path, path.read_text(encoding="utf-8")


def check_tree(layers: LayerMap, top: Path, prefix: str, found: list):
    """Checks every file below top (src/ with prefix "", tools/ with prefix "tools/")."""
    used = {}
    for folder in sorted(p for p in top.iterdir() if p.is_dir()):
        name = prefix + folder.name
        if layers.layer_of(name) is None:
            found.append(f"{top.name}/{folder.name}/ has no entry in the layer map")
    for path, text in sources(top):
        where = path.relative_to(top.parent)
        folder = prefix + "/".join(path.relative_to(top).parts[:-1])
        layer = layers.layer_of(folder)
        if layer is None:
            continue
        allowed = set(layers.deps[layer])
        used.setdefault(layer, set())
        for included in PROJECT_INCLUDE.findall(text):
            target = layers.layer_of(included)
            if target is None:
                target = layers.layer_of("tools/" + included)
            if target is None:
                found.append(f"{where}: includes from unknown folder {included}/")
                continue
            if target.startswith("tools/") and target != layer:
                found.append(f"{where}: {layer}/ includes another tool's folder {included}/")
                continue
            if target != layer and target not in allowed:
                found.append(f"{where}: {layer}/ includes {included}/, which its entry in the layer map does not name")
            used[layer].add(target)
            port = port_of_include(included)
            if port and layers.port[layer] != port and not folder.startswith("platform"):
                found.append(f"{where}: {layer}/ includes {included}/, a port that not every build of it has")
        in_platform = layer == "platform" or layer.startswith("platform/")
        code = STRING.sub('""', COMMENT.sub("", text))
        if not in_platform:
            if SDL_INCLUDE.search(text):
                found.append(f"{where}: includes an SDL header outside src/platform/")
            for name in sorted(set(SDL_NAME.findall(code))):
                found.append(f"{where}: names {name} outside src/platform/")
        if layer not in ENET_LAYERS:
            if ENET_INCLUDE.search(text):
                found.append(f"{where}: includes an ENet header outside src/platform/net/ and src/platform/relay/")
            for name in sorted(set(ENET_NAME.findall(code))):
                found.append(f"{where}: names {name} outside src/platform/net/ and src/platform/relay/")
        if layer not in LWS_LAYERS:
            if LWS_INCLUDE.search(text):
                found.append(f"{where}: includes a libwebsockets header outside src/platform/relay/")
            for name in sorted(set(LWS_NAME.findall(code))):
                found.append(f"{where}: names {name} outside src/platform/relay/")
    return used


def check_map(layers: LayerMap, used: dict, found: list):
    for layer, deps in layers.deps.items():
        port = layers.port[layer]
        for dep in deps:
            dep_port = layers.port.get(dep, "")
            if dep_port and dep_port != port:
                found.append(f"layer map: {layer} ({port or 'every build'}) names {dep}, built for {dep_port} only")
            if layer in used and dep not in used[layer]:
                found.append(f"layer map: {layer} names {dep} but includes nothing from it")


def check_docs(layers: LayerMap, docs: Path, found: list):
    rows = {}
    for folder, deps in DOCS_ROW.findall(docs.read_text(encoding="utf-8")):
        rows[folder.removeprefix("src/")] = sorted(re.findall(r"`([a-z_/]+)`", deps))
    for layer, deps in layers.deps.items():
        if layer not in rows:
            found.append(f"{docs.name}: the layout table has no row for {layer}")
        elif rows[layer] != sorted(deps):
            found.append(f"{docs.name}: the row of {layer} lists {rows[layer]}, the layer map {sorted(deps)}")
    for folder in rows:
        if folder not in layers.deps:
            found.append(f"{docs.name}: the layout table lists {folder}, which the layer map does not")


def problems_in(src: Path, tools: Path = None, docs: Path = None):
    layers = LayerMap(src / "layers.txt")
    found = list(layers.problems)
    used = check_tree(layers, src, "", found)
    if tools is not None:
        used.update(check_tree(layers, tools, "tools/", found))
    check_map(layers, used, found)
    if docs is not None:
        check_docs(layers, docs, found)
    return found


def main():
    args = sys.argv[1:]
    docs = None
    if args[:1] == ["--docs"] and len(args) >= 2:
        docs = Path(args[1])
        args = args[2:]
    if len(args) not in (1, 2):
        print("usage: check_layers.py [--docs FILE] SRC_DIR [TOOLS_DIR]", file=sys.stderr)
        return 2
    # A file that breaks a rule twice is named once.
    found = list(dict.fromkeys(problems_in(Path(args[0]), Path(args[1]) if len(args) == 2 else None, docs)))
    for line in found:
        print(line)
    print(f"{len(found)} layering problems" if found else "layers: every include is one the layer map allows")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())

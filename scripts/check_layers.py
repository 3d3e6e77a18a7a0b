#!/usr/bin/env python3
"""Holds every include to the declared layer graph.

usage: check_layers.py [--edges] [ROOT]

The layers and the layers each one uses are declared once, in the build:
`game_layer_library(NAME FOLDERS dir... USES layer... [LINKS lib...])` in
ROOT/CMakeLists.txt and `game_platform_library(NAME [USES layer...])` in the
CMakeLists.txt of each folder under ROOT/platform. This script reads those
calls, so the build's link lines and the allowed includes cannot drift
apart.

Every source file belongs to the layer whose folder is the longest prefix of
its path; the programs (apps, tests, bench, fuzz) may include any layer. A
file may include files of its own layer and of the layers its layer declares
it uses, and nothing else. The check fails on:
  - an include along an undeclared edge,
  - a declared edge that no include of the layer uses,
  - a cycle in the declared graph, or a use of a layer that is not declared.
Each finding is printed on its own line; the exit status is 1 when there is
one. `--edges` prints the declared graph instead, one layer a line.
"""
import os
import re
import sys

PROGRAM_FOLDERS = ["apps", "tests", "bench", "fuzz"]
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
CALL = re.compile(r"\b(game_layer_library|game_platform_library)\s*\(([^)]*)\)", re.S)
KEYWORDS = {"FOLDERS", "USES", "LINKS"}


class Layer:
    def __init__(self, name, folders, uses, include_root=None):
        self.name = name
        self.folders = folders
        self.uses = uses
        # Platform layers are included by their own name ("engine/core/World.h").
        self.include_root = include_root


def strip_comments(text):
    return "\n".join(line.split("#", 1)[0] for line in text.splitlines())


def parse_call(kind, body, cmake_dir):
    words = body.split()
    if not words:
        return None
    name, args = words[0], {"FOLDERS": [], "USES": [], "LINKS": []}
    current = None
    for word in words[1:]:
        if word in KEYWORDS:
            current = word
        elif current:
            args[current].append(word)
    if kind == "game_platform_library":
        folder = cmake_dir
        return Layer(name, [folder], args["USES"], include_root=(name, folder))
    return Layer(name, args["FOLDERS"], args["USES"])


def read_layers(root):
    """The declared layers, in the order of their declarations."""
    layers = []
    candidates = [("", os.path.join(root, "CMakeLists.txt"))]
    platform = os.path.join(root, "platform")
    if os.path.isdir(platform):
        for name in sorted(os.listdir(platform)):
            candidates.append((f"platform/{name}", os.path.join(platform, name, "CMakeLists.txt")))
    for cmake_dir, path in candidates:
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as text:
            body = strip_comments(text.read())
        for match in CALL.finditer(body):
            layer = parse_call(match.group(1), match.group(2), cmake_dir)
            if layer:
                layers.append(layer)
    return layers


def graph_problems(layers):
    """Uses of undeclared layers, and cycles."""
    names = {layer.name for layer in layers}
    problems = []
    for layer in layers:
        for used in layer.uses:
            if used not in names:
                problems.append(f"{layer.name} declares it uses {used}, which is no declared layer")
    uses = {layer.name: [u for u in layer.uses if u in names] for layer in layers}
    state = {}

    def visit(name, path):
        if state.get(name) == "done":
            return
        if state.get(name) == "open":
            cycle = path[path.index(name):] + [name]
            problems.append("the declared layers form a cycle: " + " -> ".join(cycle))
            return
        state[name] = "open"
        for used in uses[name]:
            visit(used, path + [name])
        state[name] = "done"

    for layer in layers:
        visit(layer.name, [])
    return problems


class Tree:
    def __init__(self, root, layers):
        self.root = root
        self.folders = [(folder, layer.name) for layer in layers for folder in layer.folders]
        self.folders += [(folder, None) for folder in PROGRAM_FOLDERS]
        self.include_roots = {layer.include_root[0]: layer.include_root[1]
                              for layer in layers if layer.include_root}

    def owner(self, path):
        """(found, layer name) of the folder that is the longest prefix of a
        repository path; the name is None for the programs."""
        best = None
        for folder, name in self.folders:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > len(best[0]):
                    best = (folder, name)
        return (best is not None, best[1] if best else None)

    def resolve(self, include, including_file):
        """The repository path an include names, trying the file's own folder first."""
        local = os.path.normpath(os.path.join(os.path.dirname(including_file), include))
        if os.path.exists(os.path.join(self.root, local)):
            return local
        head = include.split("/", 1)[0]
        if head in self.include_roots:
            return self.include_roots[head] + include[len(head):]
        return include

    def sources(self):
        tops = sorted({folder.split("/")[0] for folder, _ in self.folders})
        for top in tops:
            for directory, dirs, names in os.walk(os.path.join(self.root, top)):
                dirs.sort()
                for name in sorted(names):
                    if name.endswith(SOURCE_SUFFIXES):
                        full = os.path.join(directory, name)
                        yield full, os.path.relpath(full, self.root).replace(os.sep, "/")


def check(root):
    layers = read_layers(root)
    if not layers:
        return 0, [f"no layer declarations found under {root}"]
    problems = graph_problems(layers)
    tree = Tree(root, layers)
    allowed = {layer.name: set(layer.uses) for layer in layers}
    used = {layer.name: set() for layer in layers}
    files = 0
    for full, rel in tree.sources():
        found, own = tree.owner(rel)
        if not found:
            continue
        files += 1
        if own is None:
            continue
        with open(full, encoding="utf-8", errors="replace") as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target_found, target = tree.owner(tree.resolve(match.group(1), rel))
                if not target_found or target == own:
                    continue
                if target is None:
                    problems.append(f"{rel}:{number}: {own} includes {match.group(1)} of the programs")
                elif target in allowed[own]:
                    used[own].add(target)
                else:
                    problems.append(f"{rel}:{number}: {own} includes {match.group(1)} of {target}, "
                                    f"a layer {own} does not declare it uses")
    for layer in layers:
        for unused in sorted(set(layer.uses) - used[layer.name]):
            if unused in allowed:
                problems.append(f"{layer.name} declares it uses {unused} but includes nothing of it")
    return files, problems


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--")]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    if "--edges" in argv:
        for layer in read_layers(root):
            print(f"{layer.name}: {' '.join(layer.uses) if layer.uses else '-'}")
        return 0
    files, problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} problem(s) in {files} files")
        return 1
    print(f"layer check: {files} files, every include follows a declared edge")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

#!/usr/bin/env python3
"""Refuses any include that points up the layer order.

usage: check_layers.py [ROOT]

Every source file under ROOT belongs to the layer whose folder is the longest
prefix of its path; it may include files of its own layer and of the layers
below it, never of a layer above. Prints each offending include as
"file:line: LAYER includes HEADER of the higher layer LAYER" and exits 1 when
there is one, else prints a one-line summary and exits 0.
"""
import os
import re
import sys

# Bottom first. Keep in step with the layer list in the README and with the
# libraries in CMakeLists.txt.
LAYERS = [
    ("engine", ["platform/engine"]),
    ("netcode", ["platform/netcode"]),
    ("touch", ["platform/touch"]),
    ("host", ["platform/host"]),
    ("vocab", ["data/vocab"]),
    ("framework", ["framework"]),
    ("account_wire", ["account/net", "account/dispatch", "account/connection", "account/server"]),
    ("data", ["data"]),
    ("combat", ["combat"]),
    ("roster", ["roster"]),
    ("match", ["match"]),
    ("presentation", ["presentation"]),
    ("account", ["account"]),
    ("lobby", ["lobby"]),
    ("editor", ["editor"]),
    ("apps", ["apps", "tests", "bench", "fuzz"]),
]
# The platform layers are included by their own name ("engine/core/World.h").
INCLUDE_ROOTS = {"engine": "platform/engine", "netcode": "platform/netcode",
                 "touch": "platform/touch", "host": "platform/host"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def layer_of(path):
    """The index and name of the layer a repository path belongs to, or None."""
    best = None
    for index, (name, folders) in enumerate(LAYERS):
        for folder in folders:
            if path == folder or path.startswith(folder + "/"):
                if best is None or len(folder) > best[2]:
                    best = (index, name, len(folder))
    return (best[0], best[1]) if best else None


def resolve(include, including_file, root):
    """The repository path an include names, trying the file's own folder first."""
    local = os.path.normpath(os.path.join(os.path.dirname(including_file), include))
    if os.path.exists(os.path.join(root, local)):
        return local
    head = include.split("/", 1)[0]
    if head in INCLUDE_ROOTS:
        return INCLUDE_ROOTS[head] + include[len(head):]
    return include


def check(root):
    problems = []
    files = 0
    folders = sorted({f.split("/")[0] for _, fs in LAYERS for f in fs})
    for top in folders:
        for directory, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                full = os.path.join(directory, name)
                rel = os.path.relpath(full, root).replace(os.sep, "/")
                own = layer_of(rel)
                if own is None:
                    continue
                files += 1
                with open(full, encoding="utf-8", errors="replace") as text:
                    for number, line in enumerate(text, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = layer_of(resolve(match.group(1), rel, root))
                        if target and target[0] > own[0]:
                            problems.append(f"{rel}:{number}: {own[1]} includes {match.group(1)} "
                                            f"of the higher layer {target[1]}")
    return files, problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    files, problems = check(root)
    for problem in problems:
        print(problem)
    if problems:
        print(f"layer check: {len(problems)} upward include(s) in {files} files")
        return 1
    print(f"layer check: {files} files, every include points down")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))

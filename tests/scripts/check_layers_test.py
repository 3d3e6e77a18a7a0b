#!/usr/bin/env python3
"""The layer check on small trees built for each case: a tree whose includes
follow its declared edges passes; an include along an undeclared edge (up
the graph, or across to a sibling), a declared edge that nothing uses and a
declared cycle each fail with a line naming the fault."""
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check_layers.py")

# A graph in the shape of the game's: two platform layers, a framework, and
# two siblings on top of it.
CMAKE = """\
game_layer_library(framework FOLDERS framework USES engine)
game_layer_library(lobby     FOLDERS lobby     USES engine framework)  # the lobby
game_layer_library(editor    FOLDERS editor    USES framework LINKS OpenSSL::Crypto)
"""
PLATFORM = {
    "platform/engine/CMakeLists.txt": "game_platform_library(engine)\n",
    "platform/host/CMakeLists.txt": "game_platform_library(host USES engine)\n",
}
SOURCES = {
    "platform/engine/core/World.h": "#pragma once\n",
    "platform/host/Bridge.h": '#pragma once\n#include "engine/core/World.h"\n',
    "framework/core/Tool.h": '#pragma once\n#include "engine/core/World.h"\n#include <vector>\n',
    "lobby/start/Start.cpp": '#include "lobby/start/Start.h"\n#include "framework/core/Tool.h"\n'
                             '#include "engine/core/World.h"\n',
    "lobby/start/Start.h": "#pragma once\n",
    "editor/scene/Scene.cpp": '#include "Scene.h"\n#include "framework/core/Tool.h"\n',
    "editor/scene/Scene.h": "#pragma once\n",
    "tests/lobby/StartTest.cpp": '#include "lobby/start/Start.h"\n#include "editor/scene/Scene.h"\n',
}

CASES = [
    # name, files to add or replace, expected exit code, expected finding lines
    ("a tree that follows its declared edges passes", {}, 0, []),
    ("an include of a sibling layer fails",
     {"editor/scene/Scene.cpp": '#include "Scene.h"\n#include "framework/core/Tool.h"\n'
                                '#include "lobby/start/Start.h"\n'},
     1, ["editor/scene/Scene.cpp:3: editor includes lobby/start/Start.h of lobby, "
         "a layer editor does not declare it uses"]),
    ("an include up the graph fails, platform layers included by their own name",
     {"platform/engine/core/World.h": '#pragma once\n#include "framework/core/Tool.h"\n'},
     1, ["platform/engine/core/World.h:2: engine includes framework/core/Tool.h of framework, "
         "a layer engine does not declare it uses"]),
    ("an include of a layer reached only through another fails",
     {"lobby/start/Start.h": '#pragma once\n#include "host/Bridge.h"\n'},
     1, ["lobby/start/Start.h:2: lobby includes host/Bridge.h of host, a layer lobby does not declare it uses"]),
    ("a declared edge that nothing includes fails",
     {"lobby/start/Start.cpp": '#include "lobby/start/Start.h"\n#include "framework/core/Tool.h"\n'},
     1, ["lobby declares it uses engine but includes nothing of it"]),
    ("a declared cycle fails",
     {"CMakeLists.txt": CMAKE.replace("USES engine)\n", "USES engine lobby)\n", 1),
      "framework/core/Tool.cpp": '#include "lobby/start/Start.h"\n'},
     1, ["the declared layers form a cycle: framework -> lobby -> framework"]),
    ("a use of an undeclared layer fails",
     {"CMakeLists.txt": CMAKE.replace("USES framework LINKS", "USES framework touch LINKS")},
     1, ["editor declares it uses touch, which is no declared layer"]),
]


def build_tree(root, overrides):
    files = {"CMakeLists.txt": CMAKE, **PLATFORM, **SOURCES, **overrides}
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)


failures = []
for name, overrides, code, findings in CASES:
    with tempfile.TemporaryDirectory() as root:
        build_tree(root, overrides)
        result = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
    lines = result.stdout.splitlines()
    reported = sorted(line for line in lines if not line.startswith("layer check:"))
    if result.returncode != code:
        failures.append(f"{name}: exit code {result.returncode}, expected {code}\n  " + "\n  ".join(lines))
    elif reported != sorted(findings):
        failures.append(f"{name}: reported\n  " + "\n  ".join(reported) + "\nexpected\n  " + "\n  ".join(findings))
    elif not lines or not lines[-1].startswith("layer check:"):
        failures.append(f"{name}: no summary line")

with tempfile.TemporaryDirectory() as root:
    build_tree(root, {})
    edges = subprocess.run([sys.executable, SCRIPT, "--edges", root], capture_output=True, text=True).stdout
expected_edges = "framework: engine\nlobby: engine framework\neditor: framework\nengine: -\nhost: engine\n"
if edges != expected_edges:
    failures.append("--edges printed\n" + edges + "expected\n" + expected_edges)

for failure in failures:
    print(failure)
print(f"{len(CASES) - len(failures)} of {len(CASES)} cases as expected" if not failures else "")
sys.exit(1 if failures else 0)

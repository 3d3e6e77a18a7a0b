#!/usr/bin/env python3
"""The layer check on a small tree with known upward includes: it names each
one with its file and line, fails, and lets every downward or same-layer
include pass."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check_layers.py")
FIXTURE = os.path.join(HERE, "fixtures", "layers")

result = subprocess.run([sys.executable, SCRIPT, FIXTURE], capture_output=True, text=True)
lines = result.stdout.splitlines()
expected = [
    "account/net/Wire.h:2: account_wire includes account/modules/Module.h of the higher layer account",
    "combat/projectiles/Shell.cpp:3: combat includes presentation/hud/Hud.h of the higher layer presentation",
    "platform/engine/core/World.h:2: engine includes framework/core/Tool.h of the higher layer framework",
]
failures = []
if result.returncode != 1:
    failures.append(f"exit code {result.returncode}, expected 1")
reported = sorted(line for line in lines if not line.startswith("layer check:"))
if reported != expected:
    failures.append("reported:\n  " + "\n  ".join(reported) + "\nexpected:\n  " + "\n  ".join(expected))
if not lines or not lines[-1].startswith("layer check: 3 upward include(s)"):
    failures.append("summary line missing: " + (lines[-1] if lines else "no output"))
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)

#!/usr/bin/env bash
# Sets up, builds (Release: the client and the account server) and runs the
# client headless on the embedded defaults: a stand-alone level against AI
# tanks, played to victory or defeat, its events printed as plain lines.
# Extra arguments go to tankgame (--level NAME, --seed N, --help);
# TANKGAME=path runs a given build instead of building first.
set -euo pipefail
exec bash "$(dirname "$0")/tankgame.sh" "$@"

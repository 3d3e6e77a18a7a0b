#!/usr/bin/env bash
# Runs the client with the given options (see --help), building it first
# (Release) unless TANKGAME names a build to run.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/programs.sh
program=$(program_path tankgame)
exec "$program" "$@"

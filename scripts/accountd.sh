#!/usr/bin/env bash
# Runs the local account server with the given options (see --help),
# building it first (Release) unless ACCOUNTD names a build to run. It needs
# the scramble key it shares with the client in GAME_ACCOUNT_KEY or
# GAME_ACCOUNT_KEY_FILE.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/programs.sh
program=$(program_path accountd)
exec "$program" "$@"

#!/usr/bin/env bash
# Prints how many build jobs to run: one a core, but no more than the free
# memory holds at about 3 GiB a job, which is what a sanitizer or fuzz link of
# one test program takes, so a small machine does not kill the linker.
set -euo pipefail
jobs=$(nproc)
mem_jobs=$(awk '/MemAvailable/ {print int($2 / 3145728)}' /proc/meminfo 2>/dev/null || echo "$jobs")
if [ "${mem_jobs:-0}" -ge 1 ] && [ "$mem_jobs" -lt "$jobs" ]; then jobs=$mem_jobs; fi
echo "$jobs"

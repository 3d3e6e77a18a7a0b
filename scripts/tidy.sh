#!/usr/bin/env bash
# Runs clang-tidy with .clang-tidy over the project's .cpp files, or over the
# .cpp files given, using the compile_commands.json of a configured build
# (BUILD_DIR, default build/asan); configuring is enough, nothing need be built.
#
#   bash scripts/tidy.sh                        every tracked .cpp the build compiles
#   bash scripts/tidy.sh combat/life/Damage.cpp only the files named
#
# A whole run takes long (each file parses the engine and JSON headers), so
# check the files you changed. CLANG_TIDY=path picks a given clang-tidy and
# TIDY_JOBS the number of files checked at once.
set -euo pipefail
# The files are named relative to where the script was run from.
wanted=()
for a in "$@"; do wanted+=("$(realpath -- "$a")"); done
cd "$(dirname "$0")/.."

BUILD_DIR=${BUILD_DIR:-build/asan}
if [[ ! -f "$BUILD_DIR/compile_commands.json" ]]; then
    echo "tidy.sh: $BUILD_DIR/compile_commands.json not found; configure a build first," >&2
    echo "  e.g. cmake -S . -B $BUILD_DIR, or set BUILD_DIR to one" >&2
    exit 1
fi
CLANG_TIDY=${CLANG_TIDY:-$(command -v clang-tidy || command -v clang-tidy-14 || true)}
if [[ -z "$CLANG_TIDY" ]]; then
    echo "tidy.sh: clang-tidy not found; install it (apt-get install clang-tidy) or set CLANG_TIDY" >&2
    exit 1
fi
RUN_CLANG_TIDY=$(command -v run-clang-tidy || command -v run-clang-tidy-14 || true)
JOBS=${TIDY_JOBS:-$(nproc)}

# The build's precompiled header cannot be used: clang refuses one made by g++,
# and one made by clang belongs to that build's exact flags. The sources
# include what they use (GAME_PCH=OFF builds them the same way), so the
# precompiled-header flags are dropped from a copy of the database.
db=$(mktemp -d)
trap 'rm -rf "$db"' EXIT
sed -E -e 's# -Winvalid-pch##g' \
    -e 's# -include [^ ]*cmake_pch\.hxx##g' \
    -e 's# -Xclang -include-pch -Xclang [^ ]*cmake_pch\.hxx\.pch##g' \
    -e 's# -Xclang -include -Xclang [^ ]*cmake_pch\.hxx##g' \
    "$BUILD_DIR/compile_commands.json" >"$db/compile_commands.json"

# The database names each file as CMake saw it; the lookup goes through the
# real path so a symlinked checkout or a relative argument still matches.
declare -A in_db=()
mapfile -t entries < <(sed -n 's/^ *"file": *"\(.*\)",\{0,1\}$/\1/p' "$db/compile_commands.json")
if [[ ${#entries[@]} -eq 0 ]]; then
    echo "tidy.sh: $BUILD_DIR/compile_commands.json names no files" >&2
    exit 1
fi
mapfile -t reals < <(realpath -m -- "${entries[@]}")
for i in "${!entries[@]}"; do in_db[${reals[$i]}]=${entries[$i]}; done

files=()
if [[ ${#wanted[@]} -gt 0 ]]; then
    for f in "${wanted[@]}"; do
        if [[ -z "${in_db[$f]:-}" ]]; then
            echo "tidy.sh: $f is not compiled by $BUILD_DIR (a header, or a target that build leaves out)" >&2
            exit 1
        fi
        files+=("${in_db[$f]}")
    done
else
    skipped=0
    while IFS= read -r f; do
        if [[ -n "${in_db[$f]:-}" ]]; then files+=("${in_db[$f]}"); else skipped=$((skipped + 1)); fi
    done < <(git ls-files -z '*.cpp' | xargs -0 realpath -m --)
    echo "tidy.sh: checking ${#files[@]} files; $skipped tracked .cpp files are not in $BUILD_DIR's build" >&2
    # run-clang-tidy given no file would check the whole database, PCH stubs included.
    [[ ${#files[@]} -gt 0 ]] || exit 0
fi

# The g++ builds pass warning options clang does not know, and -Werror would
# turn clang's own extra warnings into failed files instead of reports.
extra=(-extra-arg=-Wno-unknown-warning-option -extra-arg=-Wno-error)
if [[ -n "$RUN_CLANG_TIDY" ]]; then
    # run-clang-tidy takes regular expressions; each file is matched exactly.
    patterns=()
    for f in "${files[@]}"; do patterns+=("^$(printf '%s' "$f" | sed 's/[][\.*^$+?(){}|]/\\&/g')\$"); done
    "$RUN_CLANG_TIDY" -clang-tidy-binary "$CLANG_TIDY" -p "$db" -j "$JOBS" -quiet "${extra[@]}" "${patterns[@]}"
else
    printf '%s\0' "${files[@]}" | xargs -0 -P "$JOBS" -n 1 "$CLANG_TIDY" -p "$db" --quiet "${extra[@]}"
fi

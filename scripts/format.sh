#!/usr/bin/env bash
# Formats every tracked C++ source in place with clang-format and .clang-format.
# With --check it changes nothing: it lists each file that is not formatted and
# fails if there is one. CLANG_FORMAT=path picks a given clang-format.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
    "") check=0 ;;
    --check) check=1 ;;
    *)
        echo "usage: bash scripts/format.sh [--check]" >&2
        exit 2
        ;;
esac
CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format || command -v clang-format-14 || true)}
if [[ -z "$CLANG_FORMAT" ]]; then
    echo "format.sh: clang-format not found; install it (apt-get install clang-format) or set CLANG_FORMAT" >&2
    exit 1
fi
# Without the file clang-format would quietly fall back to its own default style.
if [[ ! -f .clang-format ]]; then
    echo "format.sh: no .clang-format at the repository root" >&2
    exit 1
fi
# The style was measured against clang-format 14; another release lays out a
# few constructs differently, so a --check failure may be the tool's, not the code's.
version=$("$CLANG_FORMAT" --version | sed -n 's/.*version \([0-9]*\).*/\1/p')
if [[ "$version" != 14 ]]; then
    echo "format.sh: warning: $CLANG_FORMAT is version ${version:-unknown}, the style was set for 14" >&2
fi

count=$(git ls-files '*.h' '*.cpp' | wc -l)
if [[ $check -eq 0 ]]; then
    git ls-files -z '*.h' '*.cpp' | xargs -0 -r -P "$(nproc)" -n 32 "$CLANG_FORMAT" --style=file -i
    echo "format.sh: formatted $count files"
    exit 0
fi

# Each file is compared with what clang-format makes of it; a clang-format
# failure (a bad .clang-format, say) stops the run rather than being counted
# as an unformatted file. The batch script is quoted whole: it runs in its own shell.
# shellcheck disable=SC2016
unformatted=$(git ls-files -z '*.h' '*.cpp' | xargs -0 -r -P "$(nproc)" -n 32 bash -c '
    cf=$1
    shift
    out=$(mktemp)
    trap "rm -f \"\$out\"" EXIT
    for f in "$@"; do
        if ! "$cf" --style=file "$f" >"$out"; then
            echo "format.sh: clang-format failed on $f" >&2
            exit 255
        fi
        cmp -s "$out" "$f" || printf "%s\n" "$f"
    done
' _ "$CLANG_FORMAT" | sort)
if [[ -n "$unformatted" ]]; then
    printf '%s\n' "$unformatted"
    echo "format.sh: $(printf '%s\n' "$unformatted" | wc -l) of $count files are not formatted; bash scripts/format.sh formats them" >&2
    exit 1
fi
echo "format.sh: all $count files are formatted"

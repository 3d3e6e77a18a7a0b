# Sourced by the scripts that run the programs. `program_path NAME` prints
# the path of tankgame or accountd: the program TANKGAME or ACCOUNTD names
# when set, otherwise the Release build's, after setting up and building
# both programs (a first build takes a while, on every core). The build's
# own output goes to standard error, so that standard output holds only
# what the program prints.
program_path() {
    local name=$1
    local given
    given=$(printf '%s' "$name" | tr '[:lower:]' '[:upper:]')
    if [[ -n "${!given:-}" ]]; then
        printf '%s\n' "${!given}"
        return
    fi
    bash scripts/setup.sh >&2
    local dir=${BUILD_DIR:-build/release}
    cmake -S . -B "$dir" $(bash scripts/generator.sh "$dir") -DCMAKE_BUILD_TYPE=Release -DGAME_BUILD_TESTS=OFF >/dev/null
    cmake --build "$dir" -j"$(nproc)" --target tankgame accountd >&2
    printf '%s\n' "$dir/apps/$name/$name"
}

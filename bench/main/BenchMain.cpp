// The main of the benchmark programs: every layer registers, bottom first,
// before the first benchmark makes a world.
#include <benchmark/benchmark.h>

#include "apps/GameLayers.h"

int main(int argc, char** argv) {
    game::RegisterGameLayers();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

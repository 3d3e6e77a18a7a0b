#pragma once
// The random draws of the battle rules (bounce, blast and critical hits).
// They come from the engine's seeded generator unless a source is set, so a
// test or a replay can give the exact sequence it needs.
#include <functional>

namespace game {

class BattleRandom {
public:
    BattleRandom() = delete;

    // Uniform in [0, 1], both ends included.
    static float value();
    // Replaces the draws; an empty source goes back to the engine's generator.
    static void SetSource(std::function<float()> source);
};

}  // namespace game

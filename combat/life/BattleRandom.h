#pragma once
// The random draws of the battle rules (bounce, blast and critical hits).
// They come from the engine's seeded generator unless a source is set, so a
// test or a replay can give the exact sequence it needs. The source belongs
// to the world (one world is one running game); the draws use the current
// world's.
#include <functional>

namespace game {

class BattleRandom {
public:
    BattleRandom() = delete;

    // Uniform in [0, 1], both ends included.
    static float value();
    // Replaces the current world's draws; an empty source goes back to the
    // engine's generator. Nothing without a current world.
    static void SetSource(std::function<float()> source);
};

}  // namespace game

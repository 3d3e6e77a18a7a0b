/*
 * A draw looks up the current world's slot and calls the function stored there; with no world, no
 * slot or an empty function it falls back to the engine's generator, so drawing works outside a
 * running world too.
 */
#include "combat/life/BattleRandom.h"

#include <utility>

#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/math/Random.h"

namespace game {
namespace {

using SourceOfWorld = engine::WorldLocal<std::function<float()>, struct BattleRandomSourceTag>;

std::function<float()>* Source() {
    const engine::World* world = engine::World::CurrentOrNull();
    return world ? SourceOfWorld::Find(*world) : nullptr;
}

}  // namespace

float BattleRandom::value() {
    const std::function<float()>* source = Source();
    return source && *source ? (*source)() : engine::Random::value();
}

void BattleRandom::SetSource(std::function<float()> source) {
    if (auto* current = SourceOfWorld::CurrentOrNull()) *current = std::move(source);
}

}  // namespace game

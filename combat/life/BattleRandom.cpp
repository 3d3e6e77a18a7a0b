#include "combat/life/BattleRandom.h"

#include <utility>

#include "engine/math/Random.h"

namespace game {
namespace {
std::function<float()>& Source() {
    static std::function<float()> source;
    return source;
}
}  // namespace

float BattleRandom::value() {
    const auto& source = Source();
    return source ? source() : engine::Random::value();
}

void BattleRandom::SetSource(std::function<float()> source) { Source() = std::move(source); }

}  // namespace game

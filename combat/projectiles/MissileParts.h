#pragma once
// What missiles do alike with the parts they carry: arm their lasers for a
// flight with half the missile's damage, open them, close the open ones; and
// the damage share handed to a part.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Entity;
}

namespace game {

class Damage;
class LaserShell;

namespace MissileParts {

void Arm(const std::vector<engine::Handle<LaserShell>>& lasers, const Damage& missileDamage, engine::Entity* shooter);
void Open(const std::vector<engine::Handle<LaserShell>>& lasers);
// Delayed close of the lasers that are open.
void Close(const std::vector<engine::Handle<LaserShell>>& lasers);

// share × damage truncated towards zero, held within the integer range
// (template shares are outside input).
int32_t DamageShare(float share, int32_t damage);

}  // namespace MissileParts
}  // namespace game

#pragma once
// What the laser-carrying missiles do with their lasers alike: arm them for
// a flight with half the missile's damage, open them, close the open ones.
#include <vector>

#include "engine/core/Object.h"

namespace engine {
class Entity;
}

namespace game {

class Damage;
class LaserShell;

namespace MissileLasers {

void Arm(const std::vector<engine::Handle<LaserShell>>& lasers, const Damage& missileDamage, engine::Entity* shooter);
void Open(const std::vector<engine::Handle<LaserShell>>& lasers);
// Delayed close of the lasers that are open.
void Close(const std::vector<engine::Handle<LaserShell>>& lasers);

}  // namespace MissileLasers
}  // namespace game

#pragma once
// What the guillotine missile and the guillotine shell share: their blast,
// which hurts every living thing within kBlastRange (the shooter too), and
// the knock-off of the turret of a tank the blast killed. The server plans
// the turret's parabola and tells every client where it lands and how long
// it flies; each peer then moves its own copy of the turret, and the
// turret joins each peer's list of flying turrets under the id of the tank
// it came off, so collectors on every peer find the same one.
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "combat/life/Damage.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace engine {
class Entity;
}

namespace game {

class BaseLifeObject;
class ExplosionObject;

namespace GuillotineKnockOff {

inline constexpr float kBlastRange = 4;        // metres; strictly closer is reached
inline constexpr float kUpSpeed = 20;          // m/s, a thrown turret's upward speed
inline constexpr float kMissileSideSpeed = 6;  // m/s away from the blast
inline constexpr float kShellSideSpeed = 3;
// the missile's push of the bodies it reaches
inline constexpr float kPushAcceleration = 200;
inline constexpr float kPushRadius = 9;
inline constexpr float kPushUpwardsModifier = 16;

struct Flight {
    engine::Vector3 landing;
    float duration = 0;  // seconds
};

// The life objects the blast of projectile reached, in pool order: every
// server copy takes flight from the projectile's shooter; those it killed
// come back for the knock-off. With push, bodies that take pushes get one.
std::vector<engine::Handle<BaseLifeObject>> Blast(ExplosionObject& projectile, const Damage& flight, bool push);

// The damage of an exploding guillotine projectile: the blast over the area
// for area damage (with push for the missile), else the life object the
// cached contact struck (and with knockOnDirectHit a kill there knocks its
// turret off too). knockOff gets every killed entity, on the server only.
void Resolve(ExplosionObject& projectile, const Damage& flight, bool push, bool knockOnDirectHit,
             const std::function<void(engine::Entity*)>& knockOff);

// Server: plans the flight of the turret under go thrown from projectile and
// hands it to throwTurret (which moves it here and tells the clients);
// nothing without a turret that may be knocked off.
void SerThrow(ExplosionObject& projectile, engine::Entity* go, float sideSpeed,
              const std::function<void(engine::Entity*, const engine::Vector3&, float)>& throwTurret);

// The launch velocity of a turret at turretPos thrown from a blast at from.
engine::Vector3 LaunchVelocity(const engine::Vector3& from, const engine::Vector3& turretPos, float sideSpeed);

// Server: where the first turret under go lands when thrown from a blast at
// from, and how long it flies; none when go has no turret that may be
// knocked off.
std::optional<Flight> PlanFlight(engine::Entity* go, const engine::Vector3& from, float sideSpeed);

// Every peer: takes the first turret under go off it and flies it to the
// landing point. Nothing without go or a turret under it.
void ControlTurret(engine::Entity* go, const engine::Vector3& landing, float duration);

}  // namespace GuillotineKnockOff
}  // namespace game

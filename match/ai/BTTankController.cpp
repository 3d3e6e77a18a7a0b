#include "match/ai/BTTankController.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/controllers/BaseTurretController.h"
#include "engine/core/Entity.h"
#include "engine/math/Random.h"
#include "engine/math/Vector2.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<BTTankController>("BTTankController")
                             .Field("sightRange", &BTTankController::sightRange);
}  // namespace

void BTTankController::MUpdate() {
    if (!Activated()) return;
    NetTankBody* self = TankBody();
    if (!self || !self->enabled() || !self->IsHoldedObject()) return;
    BaseTankBody* enemy = self->GetClosestTank(self->GetEnemyTanks(true, false));
    if (enemy && (enemy->transform().position() - self->transform().position()).magnitude() > sightRange) enemy = nullptr;
    target = enemy;
    if (!enemy) {
        if (const std::optional<engine::Vector3> goal = lookFor ? lookFor() : std::nullopt) {
            const engine::Vector3 to = *goal - self->transform().position();
            if (engine::Vector2(to.x, to.z).magnitude() > 1) self->ApplyMoveTowards(engine::Vector2(to.x, to.z).normalized());
        }
        return;
    }
    const engine::Vector3 to = enemy->transform().position() - self->transform().position();
    const engine::Vector2 flat(to.x, to.z);
    const float distance = flat.magnitude();
    if (distance > kStandOff) self->ApplyMoveTowards(flat.normalized());
    const double now = entity().world().time().time;
    if (distance > kFireRange || !BaseTurretController::turretControllerTrigger(entity().world()) || !self->AIFinishCD())
        return;
    // Ready: wait a drawn moment first, as a person would.
    if (holdFireUntil < 0) holdFireUntil = now + engine::Random::Range(0.0f, kMaxHesitation);
    if (now >= holdFireUntil) {
        // A little right of the target's middle: two tanks firing at each
        // other along one line would otherwise shoot each other's shells down.
        const engine::Vector2 right = engine::Vector2(flat.y, -flat.x).normalized() * kAimAside;
        self->AIRequestFireAt(enemy->transform().position() + engine::Vector3{right.x, kAimHeight, right.y});
        ++shotsRequested;
        holdFireUntil = -1;
    }
}

}  // namespace game

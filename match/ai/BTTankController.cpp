#include "match/ai/BTTankController.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/controllers/BaseTurretController.h"
#include "engine/core/Entity.h"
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
    if (!enemy) return;
    const engine::Vector3 to = enemy->transform().position() - self->transform().position();
    const engine::Vector2 flat(to.x, to.z);
    const float distance = flat.magnitude();
    if (distance > kStandOff) self->ApplyMoveTowards(flat.normalized());
    if (distance <= kFireRange && BaseTurretController::turretControllerTrigger(entity().world()) && self->AIFinishCD()) {
        // A little right of the target's middle: two tanks firing at each
        // other along one line would otherwise shoot each other's shells down.
        const engine::Vector2 right = engine::Vector2(flat.y, -flat.x).normalized() * kAimAside;
        self->AIRequestFireAt(enemy->transform().position() + engine::Vector3{right.x, kAimHeight, right.y});
        ++shotsRequested;
    }
}

}  // namespace game

#include "match/ai/BTTankController.h"

#include "combat/bodies/NetTankBody.h"
#include "combat/controllers/BaseTurretController.h"
#include "engine/core/Entity.h"
#include "engine/math/Vector2.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<BTTankController>("BTTankController");
}  // namespace

void BTTankController::MUpdate() {
    if (!Activated()) return;
    NetTankBody* self = TankBody();
    if (!self || !self->enabled() || !self->IsHoldedObject()) return;
    BaseTankBody* enemy = self->GetClosestTank(self->GetEnemyTanks(true, false));
    target = enemy;
    if (!enemy) return;
    const engine::Vector3 to = enemy->transform().position() - self->transform().position();
    const engine::Vector2 flat(to.x, to.z);
    const float distance = flat.magnitude();
    if (distance > kStandOff) self->ApplyMoveTowards(flat.normalized());
    if (distance <= kFireRange && BaseTurretController::turretControllerTrigger(entity().world()) && self->AIFinishCD()) {
        self->AIRequestFireAt(enemy->transform().position() + engine::Vector3{0, kAimHeight, 0});
        ++shotsRequested;
    }
}

}  // namespace game

#include "roster/t31/T31Turret.h"

#include "combat/fx/BaseFX.h"

namespace game {
namespace {
const auto kRegistered = BaseTurret::Fields(engine::ComponentRegistry::Register<T31Turret>("T31Turret"));
}  // namespace

void T31Turret::ShowTransFX() {
    aniController.PlayForward();
    DelayAction(kShowPlayBackAfter, [this] { aniController.PlayBack(); });
}

}  // namespace game

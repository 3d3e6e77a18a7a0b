#include "roster/common/SkillController.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Messages.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {
const auto kRegistered = engine::ComponentRegistry::Register<SkillController>("SkillController")
                             .Field("tankBody", &SkillController::tankBody);
const bool kMessages = engine::MessageRegistry::Register("OnDead", &SkillController::OnDead);
}  // namespace

NetTankBody* SkillController::TankBody() {
    if (!tankBody) tankBody = GetComponentInParent<NetTankBody>();
    return tankBody.get();
}

void SkillController::OnDead() { StopAllCoroutines(); }

}  // namespace game

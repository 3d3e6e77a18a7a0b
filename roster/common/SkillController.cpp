/*
 * Finds the owning tank on demand for skill components and ends their coroutines when the "OnDead"
 * message arrives.
 */
#include "roster/common/SkillController.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Messages.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
NetTankBody* SkillController::TankBody() {
    // An empty handle starts a new search on each call, so a failed search is retried.
    if (!tankBody) tankBody = GetComponentInParent<NetTankBody>();
    return tankBody.get();
}

void SkillController::OnDead() { StopAllCoroutines(); }

void RegisterSkillControllerTypes() {
    engine::ComponentRegistry::Register<SkillController>("SkillController")
        .Field("tankBody", &SkillController::tankBody);
    engine::MessageRegistry::Register("OnDead", &SkillController::OnDead);
}

}  // namespace game

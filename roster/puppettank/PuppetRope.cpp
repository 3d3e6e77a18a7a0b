#include "roster/puppettank/PuppetRope.h"

#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
void PuppetRope::ShowRope(bool show) {
    // A rope that starts hidden has not woken yet: its clip is looked up here.
    if (!ropeClip) ropeClip = entity().GetComponent<engine::Animation>();
    puppetRopeAni.ani = ropeClip;
    if (hiding_) {
        StopCoroutine(hiding_);
        hiding_ = {};
    }
    if (show) {
        entity().SetActive(true);
        puppetRopeAni.PlayForward();
        return;
    }
    if (!entity().activeSelf()) return;  // a hidden rope has nothing to roll back
    puppetRopeAni.PlayBack();
    hiding_ = StartCoroutine(DeactiveEntity(puppetRopeAni.Length()));
}

engine::Routine PuppetRope::DeactiveEntity(float after) {
    co_await engine::WaitForSeconds{after};
    hiding_ = {};
    entity().SetActive(false);
}

void RegisterPuppetRopeTypes() {
    engine::ComponentRegistry::Register<PuppetRope>("PuppetRope").Field("puppetRopeAni", &PuppetRope::ropeClip);
}

}  // namespace game

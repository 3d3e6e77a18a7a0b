/*
 * Each onMove event sets a flag that the next FixedUpdate consumes. A step that finds it unset
 * treats the hull as standing and restores full red.
 */
#include "roster/kongfutank/KongFuTankRedLight.h"

#include "combat/bodies/NetTankBody.h"
#include "engine/core/Entity.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"

namespace game {
void KongFuTankRedLight::Start() {
    if (!Config::instance(entity().world()).activateFX) {
        SetEnabled(false);
        return;
    }
    tankBody = GetComponentInParent<NetTankBody>(true);
    if (NetTankBody* t = tankBody.get()) {
        subs_.push_back(t->onMove.Subscribe([this](engine::Vector2, bool) { OnMove(); }));
        subs_.push_back(t->onDead.Subscribe([this](DeadType) { SetColor(kDim); }));
    }
}

// The callbacks capture this, so the subscriptions are dropped before the component goes away.
void KongFuTankRedLight::OnDestroy() { subs_.clear(); }

void KongFuTankRedLight::OnMove() {
    // Set before the early return: continued driving must renew the flag on each event, while the
    // colour is written only on the change from standing to driving.
    frameMoved = true;
    if (moving) return;
    moving = true;
    SetColor(kDim);
}

void KongFuTankRedLight::FixedUpdate() {
    if (!frameMoved) {
        moving = false;
        SetColor(1);
    } else {
        frameMoved = false;
    }
}

void KongFuTankRedLight::SetColor(float scale) {
    if (engine::MeshRenderer* r = render.get()) r->material()->SetColor(engine::Color::red * scale);
}

void RegisterKongFuTankRedLightTypes() {
    engine::ComponentRegistry::Register<KongFuTankRedLight>("KongFuTankRedLight")
        .Field("render", &KongFuTankRedLight::render);
}

}  // namespace game

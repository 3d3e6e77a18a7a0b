/*
 * StartFX makes the material opaque and raises a flag; while it is up, Update turns the disc and
 * lowers the alpha, and an alpha below zero drops the flag and hides the renderer. The material's
 * own alpha is the fade's progress, so starting again in mid-fade begins a full fade.
 */
#include "presentation/fx/WormHoleFX.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"

namespace game {
void WormHoleFX::StartFX() {
    BaseFX::StartFX();
    start = true;
    if (!rendererCpnt) rendererCpnt = GetComponent<engine::Renderer>();
    engine::Renderer* r = rendererCpnt.get();
    if (!r) return;
    r->SetEnabled(true);
    if (engine::Material* m = r->material()) {
        engine::Color c = m->color();
        c.a = 1.0f;
        m->SetColor(c);
    }
}

void WormHoleFX::Update() {
    if (!start) return;
    const float dt = engine::Time::deltaTime();
    transform().Rotate(engine::Vector3::up * (rotateSpeed * dt));
    engine::Renderer* r = rendererCpnt.get();
    engine::Material* m = r ? r->material() : nullptr;
    if (!m) return;
    engine::Color c = m->color();
    // With lastTime 1.5, a frame of 0.15 s takes off 0.1, so about ten such frames empty it.
    c.a -= dt / lastTime;
    m->SetColor(c);
    if (c.a < 0) {
        start = false;
        r->SetEnabled(false);
    }
}

void RegisterWormHoleFXTypes() {
    BaseFX::RegisterType<WormHoleFX>("WormHoleFX")
        .Field("rotateSpeed", &WormHoleFX::rotateSpeed)
        .Field("lastTime", &WormHoleFX::lastTime)
        .Field("rendererCpnt", &WormHoleFX::rendererCpnt);
}

}  // namespace game

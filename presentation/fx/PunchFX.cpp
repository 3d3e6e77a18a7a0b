/*
 * StartPunchFX first does what depends on controlColor, a tint or a suspension kick, and then goes
 * through StartFX, which chooses the sound and shows the mesh before the base start. Update hides
 * the mesh again when the animation is no longer playing.
 */
#include "presentation/fx/PunchFX.h"

#include "combat/physics/DamperBody.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "presentation/fx/FireFX.h"

namespace game {
namespace {

// The clips are handed over by the tank that owns the punch.

}  // namespace

engine::Color PunchFX::ColorOf(PunchColor pColor) {
    switch (pColor) {
        case PunchColor::White: return {0.75f, 0.75f, 0.75f, 1.0f};
        case PunchColor::Red: return {1.0f, 0.0f, 0.0f, 1.0f};
        case PunchColor::Yellow: return {1.0f, 235.0f / 255.0f, 4.0f / 255.0f, 1.0f};
        case PunchColor::Blue: return {0.0f, 0.0f, 1.0f, 1.0f};
        case PunchColor::Green: return {0.0f, 1.0f, 0.0f, 1.0f};
    }
    // Reached when the value was cast from an int outside the enumerators, as the startPunchFX
    // hook can do.
    return {0.5f, 0.5f, 0.27f, 1.0f};
}

void PunchFX::StartPunchFX(PunchColor pColor) {
    if (controlColor) {
        if (engine::MeshRenderer* m = mesh.get())
            if (engine::Material* material = m->material()) material->SetColor("_EmisColor", ColorOf(pColor));
    } else if (DamperBody* damper = FireFX::FiringTankDamper(*this)) {
        damper->FireRecoil(transform().forward());
    }
    StartFX();
}

void PunchFX::StartFX() {
    if (!controlColor && !audioClips.empty()) {
        ResolveParts();
        if (engine::AudioSource* audio = Audio()) {
            // The pick indexes the list directly, so this relies on Range leaving out its upper
            // bound: three clips give 0, 1 or 2.
            const int pick = engine::Random::Range(0, static_cast<int>(audioClips.size()));
            audio->SetClip(audioClips[static_cast<size_t>(pick)].get());
        }
    }
    if (engine::MeshRenderer* m = mesh.get()) m->SetEnabled(true);
    BaseFX::StartFX();
}

void PunchFX::Update() {
    engine::MeshRenderer* m = mesh.get();
    if (!m || !m->enabled()) return;
    engine::Animation* anim = Anim();
    // A punch without an animation counts as finished, so its mesh is hidden at the next update.
    if (!anim || !anim->isPlaying()) m->SetEnabled(false);
}

void RegisterPunchFXTypes() {
    BaseFX::RegisterType<PunchFX>("PunchFX")
        .Field("mesh", &PunchFX::mesh)
        .Field("controlColor", &PunchFX::controlColor);
}

}  // namespace game

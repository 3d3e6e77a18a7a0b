/*
 * Runs an effect's sound, animation and particles as one. Starting the effect and working out its
 * length resolve the parts first, so both can come before Awake; stopping and the playing test use
 * whatever has been resolved by then. The child systems that the playing test reads are gathered
 * by the first start.
 */
#include "combat/fx/BaseFX.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/Entity.h"
#include "engine/render/AnimationClip.h"

namespace game {

void BaseFX::Awake() { ResolveParts(); }

void BaseFX::ResolveParts() {
    if (partsResolved_) return;
    partsResolved_ = true;
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    if (!animationCpnt) animationCpnt = GetComponent<engine::Animation>();
    if (!particleSystemCpnt) particleSystemCpnt = GetComponent<engine::ParticleSystem>();
}

float BaseFX::FXLength() {
    // Zero counts as known; only a negative value is worked out. A 2 s sound, a 1.5 s clip and
    // particles of 1 s duration plus 2 s lifetime give 3.
    if (fxLength >= 0) return fxLength;
    ResolveParts();
    float length = 0;
    if (auto* audio = Audio(); audio && audio->clip()) length = std::max(length, audio->clip()->length());
    if (auto* anim = Anim(); anim && anim->clip()) length = std::max(length, anim->clip()->length());
    if (auto* particles = Particles())
        length = std::max(length, particles->main.duration + particles->main.startLifetime);
    fxLength = length;
    return fxLength;
}

void BaseFX::StartFX() {
    ResolveParts();
    entity().SetActive(true);
    if (auto* audio = Audio()) audio->Play();
    if (auto* anim = Anim()) anim->Play();
    if (auto* particles = Particles()) {
        particles->Play();
        if (!subSysFilled_) {
            subSysFilled_ = true;
            for (auto* system : particles->GetComponentsInChildren<engine::ParticleSystem>(true))
                withSubSys.emplace_back(system);
        }
    }
}

void BaseFX::StopFX() {
    if (auto* particles = Particles()) particles->Stop(true, engine::ParticleSystemStopBehavior::StopEmitting);
}

bool BaseFX::IsPlaying() const {
    if (auto* audio = Audio(); audio && audio->isPlaying()) return true;
    if (auto* anim = Anim(); anim && anim->isPlaying()) return true;
    // Until the first StartFX the list is not filled, so particles that play on their own do not
    // count.
    if (!Particles() || !subSysFilled_ || withSubSys.empty()) return false;
    // A handle whose system is gone tests false and is skipped.
    return std::any_of(withSubSys.begin(), withSubSys.end(),
                       [](const engine::Handle<engine::ParticleSystem>& s) { return s && s->isPlaying(); });
}

}  // namespace game

/*
 * Switches emission on and off and trims the bubbles at the surface every frame. StopEmitBubble
 * turns off emission but not the system, so Update still finds the bubbles on their way up and
 * ends them at waterY.
 */
#include "combat/physics/WaterBubble.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {}

engine::ParticleSystem* WaterBubble::Particles() {
    if (!myParticle) myParticle = GetComponent<engine::ParticleSystem>();
    return myParticle.get();
}

void WaterBubble::StartEmitBubble() {
    emitting = true;
    if (auto* sound = GetComponent<engine::AudioSource>(); sound && !sound->isPlaying()) sound->Play();
    if (engine::ParticleSystem* p = Particles()) {
        // Update may have stopped the system, and a stopped one would emit nothing even with
        // emission on.
        if (p->isStopped()) p->Play();
        p->emission.enabled = true;
    }
}

void WaterBubble::StopEmitBubble() {
    emitting = false;
    if (engine::ParticleSystem* p = Particles()) p->emission.enabled = false;
}

void WaterBubble::Update() {
    engine::ParticleSystem* p = Particles();
    if (!p) return;
    if (transform().position().y > waterY && !p->IsAlive()) {
        p->Stop();
        return;
    }
    const int n = p->GetParticles(scratch_);
    const bool local = p->main.simulationSpace == engine::ParticleSystemSimulationSpace::Local;
    bool changed = false;
    for (int i = 0; i < n; ++i) {
        engine::Particle& particle = scratch_[static_cast<size_t>(i)];
        // Local particles need their world height: 2 above an unrotated, unscaled entity at 3 is
        // 5, which is over water at 4.
        const float y = local ? transform().TransformPoint(particle.position).y : particle.position.y;
        if (y > waterY && particle.remainingLifetime > 0) {
            particle.remainingLifetime = 0;
            changed = true;
        }
    }
    // The edits sit in a copy, so they have to be written back, and just when something changed.
    if (changed) p->SetParticles(scratch_, n);
}

void RegisterWaterBubbleTypes() {
    engine::ComponentRegistry::Register<WaterBubble>("WaterBubble").Field("waterY", &WaterBubble::waterY);
}

}  // namespace game

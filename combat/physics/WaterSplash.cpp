/*
 * Sets up two one-shot effects, each of which schedules the end of its own entity. The Init call
 * starts that countdown, so an instance that does not get the call is not removed from here.
 */
#include "combat/physics/WaterSplash.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
namespace {

// How long the entity's particle system plays, with its last particles.
float ParticleSpan(const engine::Entity& e) {
    const auto* particles = e.GetComponent<engine::ParticleSystem>();
    return particles ? particles->main.duration + particles->main.startLifetime : 0.0f;
}
}  // namespace

void WaterSplash::InitWithInWaterSpeed(float speed) {
    float span = ParticleSpan(entity());
    if (auto* sound = GetComponent<engine::AudioSource>()) {
        // Half of kFullVolumeSpeed gives volume 0.5; anything from the full speed up gives 1.
        sound->SetVolume(engine::Mathf::Clamp01(speed / kFullVolumeSpeed));
        // The longer of the two decides: 2 s of particles and a 3 s clip keep the entity for 3 s,
        // so the sound is not cut off.
        if (const engine::AudioClip* clip = sound->clip()) span = std::max(span, clip->length());
    }
    engine::Object::Destroy(&entity(), span);
}

void WaterFoam::InitWithWaterY(float waterY, bool getInWater) {
    engine::Vector3 p = transform().position();
    p.y = waterY + 0.1f;
    transform().SetPosition(p);
    if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->main.startSize = getInWater ? 1.0f : 0.5f;
    engine::Object::Destroy(&entity(), ParticleSpan(entity()));
}

void RegisterWaterSplashTypes() {
    engine::ComponentRegistry::Register<WaterSplash>("WaterSplash");
    engine::ComponentRegistry::Register<WaterFoam>("WaterFoam");
}

}  // namespace game

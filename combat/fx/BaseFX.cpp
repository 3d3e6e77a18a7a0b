#include "combat/fx/BaseFX.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/render/Animation.h"
#include "engine/render/ParticleSystem.h"

namespace game {

void BaseFX::StartFX() {
    entity().SetActive(true);
    if (auto* audio = GetComponent<engine::AudioSource>()) audio->Play();
    if (auto* animation = GetComponent<engine::Animation>()) animation->Play();
    if (auto* particles = GetComponent<engine::ParticleSystem>()) particles->Play();
}

bool BaseFX::IsPlaying() const {
    if (auto* audio = GetComponent<engine::AudioSource>(); audio && audio->isPlaying()) return true;
    if (auto* animation = GetComponent<engine::Animation>(); animation && animation->isPlaying()) return true;
    for (auto* particles : GetComponentsInChildren<engine::ParticleSystem>())
        if (particles->isPlaying()) return true;
    return false;
}

}  // namespace game

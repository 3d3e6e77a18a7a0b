#pragma once
// The base of the skill shields' colliders. The shield acts only while open:
// opening switches its collider and mesh on, closing switches them off. A
// projectile that meets it asks the shield through the projectile hooks
// (IOnHitShield, IOnThroughShield); the reflect sound plays at most once a
// frame however many projectiles the shield turned back in it.
#include <cstdint>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/render/Renderer.h"

namespace game {

class BaseTankBody;

class BaseShieldCollider : public engine::Behaviour {
public:
    void Start() override;
    void SetOpen(bool value);
    // Plays reflectSound unless it played already in this frame.
    void NoteReflected();

    // template
    engine::Handle<engine::MeshRenderer> shieldMesh;
    engine::Handle<engine::AudioSource> reflectSound;
    // state
    bool open = false;
    engine::Handle<BaseTankBody> tankBody;

private:
    int32_t reflectedFrame_ = -1;
};

}  // namespace game

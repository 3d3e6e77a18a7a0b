#pragma once
// The tactical shield's solid box. While it stands open, every hit of a
// hostile projectile that starts on it gives the shield's tank AddHP health
// (on the server, which alone changes health) and plays the hit sound; other
// contacts (an ally, a crate, the tank itself) give nothing. A projectile
// explodes on the box by its own rule.
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Renderer.h"

namespace game {

class NetTankBody;

class TacticalShieldCollider : public engine::Behaviour {
public:
    static constexpr int32_t AddHP = 400;  // health per hit

    void Start() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    // A projectile whose shooter is hostile to the shield's tank.
    bool IsHostileHit(const engine::Collision& collision);

    // The box, the mesh and open switch together.
    void Open();
    void Close();
    NetTankBody* MyTank();

    // template
    engine::Handle<engine::BoxCollider> boxCollider;
    engine::Handle<engine::MeshRenderer> shieldMesh;
    engine::Handle<engine::AudioSource> reflectSound;

    // state
    bool open = false;

private:
    void SetOpen(bool value);

    engine::Handle<NetTankBody> myTank_;
};

}  // namespace game

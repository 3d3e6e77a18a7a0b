#pragma once
// A deadly zone of the map: every tank that enters it is blasted, spawn
// protection or not. It re-arms at every entry, so each newcomer is hit, and
// only the server acts on entries; clients see nothing but its damage.
#include "combat/projectiles/ExplosionObject.h"

namespace game {

class ExplosionRegion : public ExplosionObject {
public:
    bool OnlyTriggerOnServer() const override { return true; }
    void OnTriggerEnter(engine::Collider& other) override;
    // A solid region counts a body running into it as an entry too, so the
    // tank stripped of protection is always the one it blasts.
    void OnCollisionEnter(const engine::Collision& collision) override;
    // The blast alone: no message goes to the clients.
    void TriggerExplosion() override;
    void ApplyTriggerExplosion() override;
};

}  // namespace game

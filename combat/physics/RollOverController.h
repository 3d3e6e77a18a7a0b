#pragma once
// The crush trigger on a tank part (a ram, a roller): a life object whose
// body stays in the trigger is hurt at once and again every half second
// while it stays, with half the template's damage per hit. Only an upright
// part crushes; a tank lying on its back hurts nobody.
//
// Hits resolve on the server only; other peers keep the same timing table
// without effect.
#include <utility>
#include <vector>

#include "combat/life/Damage.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseLifeObject;

class RollOverController : public TEngineBehaviour {
public:
    static constexpr float kHitInterval = 0.5f;  // seconds between hits on one object
    static constexpr float kDamageScale = 0.5f;

    Damage rollOverDamage;                              // from the template
    engine::Handle<engine::Rigidbody> myTankRigidbody;  // the crusher's own body, never hit
    // each object hit, with the time of its last hit
    std::vector<std::pair<engine::Handle<BaseLifeObject>, float>> targetTankPool;
    engine::Handle<engine::Entity> damageSource;

    void Start() override;
    void OnTriggerStay(engine::Collider& other) override;

private:
    void Hit(BaseLifeObject& lo);
};

}  // namespace game

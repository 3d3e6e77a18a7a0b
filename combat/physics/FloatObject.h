#pragma once
// The buoyancy of a body in water, added by a water surface to the body's
// root on first contact. It counts the body's colliders in the water (a body
// of several colliders is in from the first one's entry to the last one's
// exit), lifts it through a constant force in proportion to its box volume
// and to the share of its height under the surface, slows it with water drag
// and turns it upright. It tells the body's components when it gets in
// ("OnGetInWater"), is fully under ("OnTotallyInWater"), comes up again
// ("OnFloatOutWater") and gets out ("OnGetOutWater"), and marks the moments
// with a splash and foam.
#include <vector>

#include "combat/projectiles/IReuse.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class BaseWaterSurface;

class FloatObject : public TEngineBehaviour, public IReuse {
public:
    static constexpr float totallyInWaterPercent = 0.99f;
    static constexpr float kStartGrace = 0.05f;  // seconds after a scene load that count as "placed in water"
    static constexpr float kUprightTorque = 10;

    // set-up and state
    // Takes the surface's height and the body's colliders and volume; nothing
    // when already set up for this surface.
    void InitWithWaterY(BaseWaterSurface& surface);
    // One of the body's colliders got in (true) or out (false).
    void SetInWater(bool inTheWater);
    bool IsMyCollider(const engine::Collider& collider) const;
    // Gives the body its dry drags back and switches the lift off.
    void ResetFloatObject();
    // Forgets the surface, as if the body had never touched water.
    void ReInitFloatObject();
    void SetReuse() override { inWaterCount = 0; }

    bool inWater() const { return inWaterCount > 0; }
    // The submerged share of the body's height, 0 to 1.
    float InWaterPercent() const { return inWaterPercent; }
    // Stores p (clamped to 0..1); crossing totallyInWaterPercent up or down
    // makes foam and sends "OnTotallyInWater" or "OnFloatOutWater".
    void SetInWaterPercent(float p);
    const std::vector<engine::Handle<engine::Collider>>& Colliders() const { return colliders; }

    float waterY = 0;  // height of the surface it floats at
    int inWaterCount = 0;
    float inWaterDrag = 4;
    float inWaterAngularDrag = 2;
    float boxVolume = 0;
    bool alreadyInWaterAtStart = false;
    bool hasNotCallSetInWater = true;

    // hooks
    void Update() override;
    void OnDestroy() override;

private:
    engine::Rigidbody* RBody();
    // Recomputes the submerged share from the colliders' world bounds.
    void UpdateInWaterPercent();
    void MakeSplash();
    void MakeFoam(bool getInWater);

    std::vector<engine::Handle<engine::Collider>> colliders;
    float inWaterPercent = 0;
    bool inited = false;
    engine::Handle<BaseWaterSurface> cachedWaterSurface;
    float originRigidBodyDrag = 0;
    float originRigidBodyAngularDrag = 0;
    engine::Handle<engine::ConstantForce> waterConstantForce;
    engine::Handle<engine::Rigidbody> rBody;
};

}  // namespace game

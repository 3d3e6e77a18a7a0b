#pragma once
// The turret that aims and fires: its gun pivot, its fire cooldown and the
// aim point it takes for a touched surface.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/physics/RaycastHit.h"
#include "combat/weapons/OriginTurret.h"
#include "data/tables/ExplosionObjectType.h"
#include "framework/tools/TimeCD.h"

namespace game {

class BaseLifeObject;

class BaseTurret : public OriginTurret {
public:
    // Height of the gun above the body's suspension root.
    virtual float GunRootHeight() { return gunRootHeight; }
    // Aim point for a touched surface: just below the point on a moving body,
    // else lifted along the surface normal to the gun's height.
    virtual engine::Vector3 GetPropertyFirePosition(const engine::RaycastHit& hit);

    // What the tank body reaches: its ammunition, the AI's fire request and
    // the view-field test.
    virtual void OnSetShellType(ExplosionObjectType /*type*/) {}
    virtual bool RequestFireAt(const engine::Vector3& /*targetPos*/) { return false; }
    virtual bool IfTargetInViewField(BaseLifeObject* /*t*/) { return false; }

    engine::Handle<engine::Transform> gunRoot;  // the gun's pivot, pitched
    TimeCD fireCD;
    float gunRootHeight = 0.0f;
    ExplosionObjectType shellType = static_cast<ExplosionObjectType>(0);  // raw selection
};

}  // namespace game

#pragma once
// The T31's sphere shield: it rides home on the tank's body until the skill
// puts it down at a point; there it opens after a short delay, stays open
// for the skill's duration, then closes and is seated on the body again.
// Every peer places its own copy from the same command.
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "roster/common/SkillController.h"

namespace game {

class T31SphereShieldCollider;

class T31SphereShield : public SkillController {
public:
    void Start() override;
    // Puts the sphere at point at once; it opens after delay seconds and
    // closes duration seconds later.
    void OpenAegisShield(const engine::Vector3& point, float duration, float delay);
    // Stops the routines; a sphere that is out goes with the tank.
    void OnDead() override;

    // template
    engine::Handle<T31SphereShieldCollider> t31ShieldCollider;

    // state
    engine::Handle<engine::Transform> tankTrans;
    bool opened = false;

private:
    void FindParts();
    engine::Routine OpenAndClose(float duration, float delay);
};

}  // namespace game

/*
 * Each late frame covers a fraction of the remaining distance to the target, with x and z sharing
 * one rate and y using its own.
 */
#include "presentation/camera/SmoothFollow.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace game {

void SmoothFollow::SetTarget(engine::Transform* t) {
    target = t;
    if (t && !inited) {
        inited = true;
        transform().SetPosition(t->position());
    }
}

void SmoothFollow::LateUpdate() {
    engine::Transform* t = target.get();
    if (!t) return;
    const engine::Vector3 goal = t->position();
    if (!useDamp) {
        transform().SetPosition(goal);
        return;
    }
    const float dt = engine::Time::deltaTime();
    const engine::Vector3 now = transform().position();
    // Clamping limits a step to the whole distance: dampH 8 with a 0.25 s frame gives 2, which
    // becomes 1 and lands on the goal.
    const float h = engine::Mathf::Clamp01(dampH * dt);
    const float v = engine::Mathf::Clamp01(dampV * dt);
    transform().SetPosition({engine::Mathf::Lerp(now.x, goal.x, h), engine::Mathf::Lerp(now.y, goal.y, v),
                             engine::Mathf::Lerp(now.z, goal.z, h)});
}

}  // namespace game

#include "combat/physics/Damper.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"

namespace game {

Damper::Damper(bool isFront, engine::Handle<engine::Transform> dTarget) : front(isFront), target(dTarget) {
    // Starting on the target spares a tank spawned far from the origin a
    // first frame of springs flung across the map.
    if (target) position = target->position();
}

void Damper::SetProperty(float k, float mass, float damping, float ylimit) {
    K = engine::Vector3(k, k, k);
    m = mass;
    c = damping;
    limit.y = ylimit;
}

void Damper::AddVec(float v) {
    if (!target) return;
    currentVel = currentVel + target->up() * v;
}

engine::Vector3 Damper::Vec() const {
    if (!target) return engine::Vector3::zero;
    return target->position() - position;
}

void Damper::Update() { Update(engine::Time::deltaTime()); }

void Damper::Update(float frameDelta) {
    if (!target) return;
    // A zero or negative mass from a template would divide by zero or push
    // the point away: fall back to the default.
    const float mass = m > 0.0f ? m : 1.0f;
    const engine::Vector3 acc = (VecMulti(K, Vec()) - currentVel * c) / mass;
    const float dt = std::min(frameDelta, kMaxStep);
    currentVel = currentVel + acc * dt;
    position = position + currentVel * dt;

    // Limits are magnitudes: a negative one from a template must not turn the range inside out.
    const engine::Vector3 lim(std::abs(limit.x), std::abs(limit.y), std::abs(limit.z));
    engine::Vector3 local = target->InverseTransformPoint(position);
    local.x = std::clamp(local.x, -lim.x, lim.x);
    local.y = std::clamp(local.y, -lim.y, lim.y + kExtraUpLimit);
    local.z = std::clamp(local.z, -lim.z, lim.z);
    position = target->TransformPoint(local);
}

}  // namespace game

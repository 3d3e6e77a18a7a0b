/*
 * Computes the missile's path as a function of the time since launch. InitMotion derives the
 * cruise height and the end time of each phase, StateAt finds the phase from those times, and
 * PoseAt evaluates that phase's formula. The caller sets startPos and targetPos first, and
 * startPos must equal the position given to InitMotion or the path jumps between phases.
 */
#include "combat/projectiles/BallisticMotion.h"

#include <algorithm>
#include <cmath>

namespace game {

using engine::Vector3;

void BallisticMotion::InitMotion(const Vector3& position) {
    targetH = relatieveFlyHeight + position.y;

    Vector3 flat = targetPos - position;
    flat.y = 0;
    direction = flat.normalized();
    // The level flight is timed by the distance before any push-out, so a
    // pushed-out target starts the descent part-way through the first turn.
    const float d = flat.magnitude();
    if (d < 2 * r) {
        const Vector3 pushed = position + direction * (2 * r);
        targetPos.x = pushed.x;
        targetPos.z = pushed.z;
    }

    // Height gained from rest to cruise speed: with 14 m/s and 40 m/s² it is 2.45 m, reached after
    // t0 = 0.35 s.
    aH = speed * speed * 0.5f / a;
    // The lowest usable cruise height: room for the acceleration and the first turn, which keeps
    // h1 from going negative, and for the turn down above the target. With the defaults, a launch
    // at y 0 and a target at y 20, m is max(3.45, 21), so 21 replaces 8.
    const float m = std::max(position.y + aH + r, r + targetPos.y);
    if (m > targetH) targetH = m;
    targetTopPos = Vector3(targetPos.x, targetH, targetPos.z);

    t0 = speed / a;
    h1 = targetH - position.y - aH - r;
    t1 = t0 + h1 / speed;
    const float quarter = r * kPi * 0.5f / speed;
    t2 = t1 + quarter;
    t3 = t2 + (d - 2 * r) / speed;
    t4 = t3 + quarter;
}

BallisticMissileState BallisticMotion::StateAt(float tau) const {
    // An end time belongs to the next phase: tau equal to t0 is already State2.
    if (tau < t0) return BallisticMissileState::State1;
    if (tau < t1) return BallisticMissileState::State2;
    if (tau < t2) return BallisticMissileState::State3;
    if (tau < t3) return BallisticMissileState::State4;
    if (tau < t4) return BallisticMissileState::State5;
    return BallisticMissileState::State6;
}

BallisticMotion::Pose BallisticMotion::PoseAt(float tau) const {
    Pose p;
    p.state = StateAt(tau);
    switch (p.state) {
        case BallisticMissileState::State1: p.position = startPos + Vector3(0, 0.5f * a * tau * tau, 0); break;
        case BallisticMissileState::State2: p.position = startPos + Vector3(0, (tau - t0) * speed + aH, 0); break;
        case BallisticMissileState::State3: {
            // Grows from 0 at t1 to a quarter circle at t2, which takes the missile r up and r
            // forward.
            const float theta = (tau - t1) * speed / r;
            p.position = Vector3(startPos.x, targetH - r + r * std::sin(theta), startPos.z) +
                         direction * (r - r * std::cos(theta));
            p.facing = direction * std::sin(theta) + Vector3::up * std::cos(theta);
            break;
        }
        case BallisticMissileState::State4:
            p.position = Vector3(startPos.x, targetH, startPos.z) + direction * ((tau - t2) * speed + r);
            p.facing = direction;
            break;
        case BallisticMissileState::State5: {
            // Shrinks from a quarter circle to 0, so the turn starts r short of the target and
            // ends r lower, straight above it.
            const float phi = kHalfPi - (tau - t3) * speed / r;
            p.position = Vector3(targetTopPos.x, targetH - r + r * std::sin(phi), targetTopPos.z) -
                         direction * (r - r * std::cos(phi));
            p.facing = direction * std::sin(phi) - Vector3::up * std::cos(phi);
            break;
        }
        default: p.facing = Vector3::down; break;
    }
    return p;
}

}  // namespace game

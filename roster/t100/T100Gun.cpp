/*
 * Turns an aim vector into a pitch angle and eases the gun's local rotation to it. LookTo and
 * TransformBack only set up the animation; Update advances it each frame and writes the rotation
 * until the time is up.
 */
#include "roster/t100/T100Gun.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "framework/tools/TTool.h"

namespace game {
namespace {

constexpr float kRadToDeg = 57.29578f;
}  // namespace

void T100Gun::Start() {
    // The limits are given as elevations and stored negated: a down limit of 11.4 becomes -11.4,
    // which still points above level.
    upRot = -upLimitDegree;
    downRot = -downLimitDegree;
    origionRot = kRestRot;
}

float T100Gun::CurrentRot() const {
    float x = transform().localEulerAngles().x;
    // Brings the angle into -180 to 180, so a raised gun that reads 345 counts as -15.
    if (x > 180) x -= 360;
    return x;
}

void T100Gun::LookTo(const engine::Vector3& v, float duration) {
    float to = 0;
    if (v.y < 0) {
        to = downRot;
    } else {
        // Straight up (no reach) counts as past the upper limit.
        const float a = v.x != 0 ? std::atan(v.y / v.x) * kRadToDeg : 90.0f;
        // With the default limit, (1, 1) gives 45 and a pitch of -45, while (1, 2) gives 63.4 and
        // stops at -51.4.
        to = a > upLimitDegree ? upRot : -a;
    }
    StartAnimation(to, duration);
}

void T100Gun::TransformBack() { StartAnimation(origionRot, kBackDuration); }

void T100Gun::StartAnimation(float to, float duration) {
    startRot = CurrentRot();
    endRot = to;
    rotDuration = duration;
    aniTime = 0;
    startAni = true;
}

void T100Gun::Update() {
    if (!startAni) return;
    aniTime += static_cast<float>(entity().world().time().deltaTime);
    if (aniTime >= rotDuration) {
        aniTime = rotDuration;
        startAni = false;
    }
    // A duration of zero goes straight to the end pitch instead of dividing by zero.
    const float t = rotDuration > 0 ? aniTime / rotDuration : 1.0f;
    Apply(engine::Mathf::LerpAngle(startRot, endRot, TTool::SmoothLerp01(t)));
}

void T100Gun::Apply(float angle) { transform().SetLocalRotation(engine::Quaternion::Euler(angle, 0, 0)); }

void RegisterT100GunTypes() { T100Gun::Fields(engine::ComponentRegistry::Register<T100Gun>("T100Gun")); }

}  // namespace game

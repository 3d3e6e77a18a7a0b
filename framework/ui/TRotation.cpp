#include "framework/ui/TRotation.h"

#include <cmath>

#include "engine/core/Transform.h"

namespace game {
namespace {

// A turn at a time, as long as that ends soon; an angle huge or infinite
// enough to stall that loop is folded at once instead.
constexpr float kLoopLimit = 360.0f * 64.0f;

void FixAxis(float from, float& to) {
    if (!std::isfinite(to - from)) return;
    if (std::fabs(to - from) > kLoopLimit) {
        float r = std::fmod(to - from, 360.0f);
        if (r > 180.0f) {
            r -= 360.0f;
        } else if (r < -180.0f) {
            r += 360.0f;
        }
        to = from + r;
        return;
    }
    while (to - from > 180.0f) to -= 360.0f;
    while (to - from < -180.0f) to += 360.0f;
}
}  // namespace

void TRotation::SetTrans(float p) {
    const engine::Vector3 e = OutRangeLerp(from, to, p);
    if (localSpace) {
        transform().SetLocalEulerAngles(e);
    } else {
        transform().SetEulerAngles(e);
    }
}

void TRotation::FixFromTo() {
    FixAxis(from.x, to.x);
    FixAxis(from.y, to.y);
    FixAxis(from.z, to.z);
}

float TRotation::OptimizeValue(float& v) {
    v = std::fmod(v, 360.0f);
    if (v > 180.0f) {
        v -= 360.0f;
    } else if (v < -180.0f) {
        v += 360.0f;
    }
    return v;
}

void TRotation::OptimizeFromTo() {
    for (float* a : {&from.x, &from.y, &from.z, &to.x, &to.y, &to.z}) OptimizeValue(*a);
}

void RegisterTRotationTypes() {
    TBase::RegisterType<TRotation>("TRotation")
        .Field("from", &TRotation::from)
        .Field("to", &TRotation::to)
        .Field("localSpace", &TRotation::localSpace);
}

}  // namespace game

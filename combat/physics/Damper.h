#pragma once
// One spring-damper point of the visual suspension: it chases a hull point
// (its target) with a spring, but never strays further from it than its
// limits, so the body model leans and bobs on the hull without ever leaving
// it. A plain object owned by the DamperBody.
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"

namespace game {

class Damper {
public:
    static constexpr float kMaxStep = 0.1f;       // seconds; a longer frame integrates as this
    static constexpr float kExtraUpLimit = 0.5f;  // metres the point may rise above limit.y

    Damper(bool isFront, engine::Handle<engine::Transform> dTarget);

    // K = (k, k, k); only the vertical limit is set.
    void SetProperty(float k, float mass, float damping, float ylimit);
    // A kick of v (metres per second) along the target's up vector.
    void AddVec(float v);
    // From the point to its target.
    engine::Vector3 Vec() const;
    static engine::Vector3 VecMulti(const engine::Vector3& a, const engine::Vector3& b) {
        return engine::Vector3::Scale(a, b);
    }

    // One integration over this rendered frame's step.
    void Update();
    void Update(float frameDelta);

    bool front;
    engine::Handle<engine::Transform> target;
    engine::Vector3 position;  // world space; starts on the target
    engine::Vector3 K{50.0f, 50.0f, 50.0f};
    engine::Vector3 currentVel;
    float m = 1.0f;
    float c = 10.0f;
    engine::Vector3 limit{0.01f, 0.5f, 0.01f};  // in the target's local axes
};

}  // namespace game

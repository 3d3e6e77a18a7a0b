#pragma once
// Extra gravity on a shell, so lobbed and heavy shells drop on steeper arcs
// than the world's gravity alone gives them. The three strengths scale with
// the scene's gravity (CommonValue).
#include "engine/core/Object.h"
#include "engine/physics/Rigidbody.h"
#include "framework/core/TEngineBehaviour.h"

namespace game {

class AccelateForce : public TEngineBehaviour {
public:
    // The downward acceleration this shell gets (m/s², negative).
    float Gravity() const;

    // from the template
    engine::Handle<engine::Rigidbody> rigBody;
    bool isHeavyShell = false;
    bool isLiteHeavyShell = false;  // only with isHeavyShell

    void FixedUpdate() override;
};

}  // namespace game

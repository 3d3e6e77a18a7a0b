/*
 * Each physics step pushes a shell's body along world y with one of three gravity strengths,
 * picked by two flags.
 */
#include "combat/physics/AccelateForce.h"

#include "combat/weapons/CommonValue.h"
#include "engine/scene/ComponentRegistry.h"

namespace game {
float AccelateForce::Gravity() const {
    // Lite matters only under heavy: set alone, it still gives the lobber value.
    if (isHeavyShell) return isLiteHeavyShell ? CommonValue::LiteHeavyShellGravity() : CommonValue::HeavyShellGravity();
    return CommonValue::LobberTankShellGravity();
}

void AccelateForce::FixedUpdate() {
    // Acceleration mode leaves mass out, so the drop does not depend on the shell's weight.
    if (rigBody) rigBody->AddForce(engine::Vector3(0.0f, Gravity(), 0.0f), engine::ForceMode::Acceleration);
}

void RegisterAccelateForceTypes() {
    engine::ComponentRegistry::Register<AccelateForce>("AccelateForce")
        .Field("rigBody", &AccelateForce::rigBody)
        .Field("isHeavyShell", &AccelateForce::isHeavyShell)
        .Field("isLiteHeavyShell", &AccelateForce::isLiteHeavyShell);
}

}  // namespace game

/*
 * Computes the gravity-scaled speeds and the settings that depend on scene or tank type, and finds
 * each world's own Config through WorldLocal.
 */
#include "framework/core/Config.h"

#include <algorithm>
#include <cmath>

#include "engine/core/WorldLocal.h"
#include "engine/physics/Physics.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {

Config& Config::instance() { return engine::WorldLocal<Config>::Current(); }

Config& Config::instance(engine::World& world) { return engine::WorldLocal<Config>::In(world); }

int Config::TurretFrameDelay() {
    return TankBaseSceneController::GetSceneType() == TankSceneType::GameStandAlone ? 0 : instance().turretFrameDelay;
}

float Config::FixedAddVelMultiply() { return std::max(engine::Physics::gravity().magnitude(), 18.0f) / 40.0f; }

engine::Vector3 Config::SpringChanged() {
    return engine::Vector3::forward * 7.0f + engine::Vector3::up * (26.0f * FixedAddVelMultiply());
}

engine::Vector3 Config::GetSpringChangeVelocityByForwardVec(engine::Vector3 f) {
    // Dropping y before normalizing keeps the horizontal speed at 7 however steep f is; at gravity
    // 38 the upward part is 26 x 0.95 = 24.7.
    f.y = 0;
    return f.normalized() * 7.0f + engine::Vector3::up * (26.0f * FixedAddVelMultiply());
}

// Scaling by the square root of gravity keeps a ballistic range unchanged: 14 at gravity 38, 7 at
// 9.5.
float Config::MortarShellSpeed() { return 14.0f * std::sqrt(engine::Physics::gravity().magnitude() / 38.0f); }

int Config::TankPropertyCount(TankType tankType) {
    const int id = static_cast<int>(tankType);
    if (id <= 1000) return 4;
    if (id <= 2000) return 5;
    return 6;
}

}  // namespace game

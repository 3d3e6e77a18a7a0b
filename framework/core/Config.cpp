#include "framework/core/Config.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/SceneManager.h"
#include "framework/core/TankBaseSceneController.h"

namespace game {
namespace {
const engine::Vector3 kDefaultGravity(0.0f, -9.81f, 0.0f);
}

int Config::TurretFrameDelay() {
    return TankBaseSceneController::GetSceneType() == TankSceneType::GameStandAlone ? 0 : turretFrameDelay;
}

engine::Vector3 Config::Gravity() {
    const auto& settings = engine::SceneManager::activeSceneSettings();
    const auto it = settings.find("gravity");
    if (it == settings.end()) return kDefaultGravity;
    try {
        return it->get<engine::Vector3>();
    } catch (const std::exception&) {
        return kDefaultGravity;  // the scene loader reports a malformed scene
    }
}

float Config::FixedAddVelMultiply() { return std::max(Gravity().magnitude(), 18.0f) / 40.0f; }

engine::Vector3 Config::SpringChanged() {
    return engine::Vector3::forward * 7.0f + engine::Vector3::up * (26.0f * FixedAddVelMultiply());
}

engine::Vector3 Config::GetSpringChangeVelocityByForwardVec(engine::Vector3 f) {
    f.y = 0;
    return f.normalized() * 7.0f + engine::Vector3::up * (26.0f * FixedAddVelMultiply());
}

float Config::MortarShellSpeed() { return 14.0f * std::sqrt(Gravity().magnitude() / 38.0f); }

int Config::TankPropertyCount(TankType tankType) {
    const int id = static_cast<int>(tankType);
    if (id <= 1000) return 4;
    if (id <= 2000) return 5;
    return 6;
}

}  // namespace game

/*
 * Builds the names that depend on a value at run time: effects get the quality level read at the
 * moment of the call, behaviour trees a folder and a number taken from their level.
 */
#include "framework/tools/ResourcePath.h"

#include "framework/core/QualityController.h"

namespace game {
namespace {
std::string AtQuality(const std::string& name) {
    // The result has no folder; FXRoot is not part of it.
    return name + "_" + std::to_string(QualityController::currentLevel());
}
}  // namespace

std::string ResourcePath::TankShellExplosionFXName() { return AtQuality(tankShellExplosionFX); }
std::string ResourcePath::BombExplosionFXName() { return AtQuality(bombExplosionFX); }
std::string ResourcePath::LandMineFXName() { return AtQuality(landMineFX); }
std::string ResourcePath::MissileExplosionFXName() { return AtQuality(missileExplosionFX); }
std::string ResourcePath::TankShellTrailFXName() { return AtQuality(tankShellTrailFX); }
std::string ResourcePath::MissileTrailFXName() { return AtQuality(missileTrailFX); }

std::string ResourcePath::GetBTAIPath(int level) {
    const std::string_view member = BTAILevelName(static_cast<BTAILevel>(level));
    const std::string name = member.empty() ? std::to_string(level) : std::string(member);
    if (level > 9999) return "11AI/Training/" + name;
    // Level 305 with the name X gives "11AI/Level3/BTAI_5_X"; the remainder is not padded with
    // zeros.
    return "11AI/Level" + std::to_string(level / 100) + "/BTAI_" + std::to_string(level % 100) + "_" + name;
}

}  // namespace game

#pragma once
// The game's fixed tuning values, set in code. Tunable values live in the
// configuration tables instead. The gravity formulas read the physics gravity
// (set by each scene) at each call, so jumps and mortars keep their feel on
// the moon maps.
//
// The values a running game may change are kept once per world, reached
// through instance(), so simulated peers in one process never share them;
// the constants are the same for every game.
#include <cstdint>

#include "vocab/TankType.h"
#include "engine/math/Vector3.h"

namespace engine {
class World;
}

namespace game {

class Config {
public:
    // The current world's values; a world must be current.
    static Config& instance();
    static Config& instance(engine::World& world);

    // matches
    int maxPlayerCount = 6;  // seats of an online battle; AI fills the rest
    int maxPlayerAndAICount = 4;
    int teamModeMinPlayerCount = 4;  // players plus AI before a team mode starts
    float chaosFightGameTime = 180;  // seconds
    float teamFightGameTime = 180;
    float occupiedGameTime = 180;
    float occupiedTimeLength = 60;                 // seconds of holding the zone that win
    static constexpr int PVP_REVIVE_INTERVAL = 6;  // seconds

    // battle commands and movement
    bool compressMovementData = false;
    int movementInterval = 1;
    int syncPosInterval = 60;
    int cachedDelayCount = 2;  // frames of movement held back before replay
    int turretFrameDelay = 1;  // frames between a fire or skill command and its execution
    float aiMaxViewDistance = 16;

    // lobby
    float barrageSpeed = -80;  // units per second, toward the left
    float barrageInterval = 1.2f;

    // presentation
    float aniFrameTime = 1.0f / 30.0f;
    int lowFPS = 30;  // target frame rates of quality levels 0, 1 and 2
    int middleFPS = 40;
    int highFPS = 60;
    int FightServerFPS = 20;
    float recoilAmount = 0.32f;
    bool activateFX = true;  // every effect start tests it
    bool activateSkidMark = true;
    float checkInBushInterval = 0.2f;

    // shells
    static constexpr float ShellSpeed = 12;
    static constexpr float FastShellSpeed = 20;
    static constexpr float MinSpeed = 0.1f;
    static constexpr float MaxSpeed = 18;
    static constexpr float ShellDensity = 2.6f;

    // upgrades
    int MaxTankPropertyLevel = 5;
    int MaxTankLevel = 4;

    // Of the current world.
    static int CachedDelayCount() { return instance().cachedDelayCount; }
    // 0 in stand-alone levels, where the commands run on this phone alone.
    static int TurretFrameDelay();

    // max(|gravity|, 18) / 40: 0.95 at the battle gravity of 38, 0.45 on the moon
    static float FixedAddVelMultiply();
    static engine::Vector3 SpringChanged();
    // The launch velocity of a spring: f made horizontal and unit, times 7,
    // plus up times 26 x FixedAddVelMultiply.
    static engine::Vector3 GetSpringChangeVelocityByForwardVec(engine::Vector3 f);
    static float MortarShellSpeed();

    // upgradable properties: 4 up to id 1000, 5 up to 2000, else 6
    static int TankPropertyCount(TankType tankType);
};

}  // namespace game

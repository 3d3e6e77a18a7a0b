#pragma once
// The game's fixed tuning values, set in code. Tunable values live in the
// configuration tables instead. The gravity formulas read the physics gravity
// (set by each scene) at each call, so jumps and mortars keep their feel on
// the moon maps.
#include <cstdint>

#include "data/vocab/TankType.h"
#include "engine/math/Vector3.h"

namespace game {

class Config {
public:
    // matches
    static inline int maxPlayerCount = 6;  // seats of an online battle; AI fills the rest
    static inline int maxPlayerAndAICount = 4;
    static inline int teamModeMinPlayerCount = 4;  // players plus AI before a team mode starts
    static inline float chaosFightGameTime = 180;  // seconds
    static inline float teamFightGameTime = 180;
    static inline float occupiedGameTime = 180;
    static inline float occupiedTimeLength = 60;  // seconds of holding the zone that win
    static constexpr int PVP_REVIVE_INTERVAL = 6;  // seconds

    // battle commands and movement
    static inline bool compressMovementData = false;
    static inline int movementInterval = 1;
    static inline int syncPosInterval = 60;
    static inline int cachedDelayCount = 2;   // frames of movement held back before replay
    static inline int turretFrameDelay = 1;   // frames between a fire or skill command and its execution
    static inline float aiMaxViewDistance = 16;

    // lobby
    static inline float barrageSpeed = -80;  // units per second, toward the left
    static inline float barrageInterval = 1.2f;

    // presentation
    static inline float aniFrameTime = 1.0f / 30.0f;
    static inline int lowFPS = 30;  // target frame rates of quality levels 0, 1 and 2
    static inline int middleFPS = 40;
    static inline int highFPS = 60;
    static inline int FightServerFPS = 20;
    static inline float recoilAmount = 0.32f;
    static inline bool activateFX = true;  // every effect start tests it
    static inline bool activateSkidMark = true;
    static inline float checkInBushInterval = 0.2f;

    // shells
    static constexpr float ShellSpeed = 12;
    static constexpr float FastShellSpeed = 20;
    static constexpr float MinSpeed = 0.1f;
    static constexpr float MaxSpeed = 18;
    static constexpr float ShellDensity = 2.6f;

    // upgrades
    static inline int MaxTankPropertyLevel = 5;
    static inline int MaxTankLevel = 4;

    static int CachedDelayCount() { return cachedDelayCount; }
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

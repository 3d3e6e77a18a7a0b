#pragma once
// The frame-stamped launch records of projectiles and turret effects. They
// are plain values; each peer acts on one when its frame clock reaches the
// stamp, so the frame is always the first field on the wire.
//
//   ShellCommand, MissileCommand, BombCommand: packed into bytes (Xtension)
//   for the projectile request, then synchronised by the projectile itself.
//   TurretCommand: an argument of the turret layer's effect call.
#include <cstdint>

#include "engine/math/Vector3.h"

namespace game {

// A shell launch: 28 bytes on the wire.
struct ShellCommand {
    int32_t frame = 0;  // the turret's delayed frame
    engine::Vector3 origin;
    // The launch velocity (forward times launch speed); the shell faces along it.
    engine::Vector3 velocityOrTargetPos;

    ShellCommand() = default;
    ShellCommand(int32_t frame_, engine::Vector3 origin_, engine::Vector3 velocity)
        : frame(frame_), origin(origin_), velocityOrTargetPos(velocity) {}
};

// A missile launch: 40 bytes.
struct MissileCommand {
    int32_t frame = 0;
    engine::Vector3 origin;
    engine::Vector3 velocity;  // the missile faces along it
    engine::Vector3 targetPos;

    MissileCommand() = default;
    MissileCommand(int32_t frame_, engine::Vector3 origin_, engine::Vector3 velocity_, engine::Vector3 targetPos_)
        : frame(frame_), origin(origin_), velocity(velocity_), targetPos(targetPos_) {}
};

// A bomb lying at a point: 16 bytes.
struct BombCommand {
    int32_t frame = 0;
    engine::Vector3 position;  // where it lies and explodes

    BombCommand() = default;
    BombCommand(int32_t frame_, engine::Vector3 position_) : frame(frame_), position(position_) {}
};

// A turret's firing effect: 16 bytes.
struct TurretCommand {
    int32_t frame = 0;
    // Relative to the tank body (target minus body position), so the effect
    // lands right however far the body has moved when it plays.
    engine::Vector3 targetPos;

    TurretCommand() = default;
    TurretCommand(int32_t frame_, engine::Vector3 targetPos_) : frame(frame_), targetPos(targetPos_) {}
};

}  // namespace game

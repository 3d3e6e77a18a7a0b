#pragma once
// One movement record of a tank body and the two payloads it carries. The
// holder of a tank records them; every other peer replays them in frame
// order a few frames behind.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace game {

// 10 bytes plus the payload on the wire.
struct FrameMovementElement {
    // '0' stop (no payload, or the start pose of a body's first record),
    // '1' a SnapShootMovement, '2' a PhysicMovement.
    static constexpr char16_t kStop = u'0';
    static constexpr char16_t kSnapShoot = u'1';
    static constexpr char16_t kPhysic = u'2';

    int32_t frame = 0;
    char16_t movetype = kStop;
    std::optional<std::vector<uint8_t>> bytes;  // the packed payload, or none

    FrameMovementElement() = default;
    FrameMovementElement(int32_t frame_, char16_t movetype_, std::optional<std::vector<uint8_t>> bytes_)
        : frame(frame_), movetype(movetype_), bytes(std::move(bytes_)) {}
};

// A tank's pose at a frame: 28 bytes.
struct SnapShootMovement {
    engine::Vector3 position;
    engine::Quaternion rotation;

    SnapShootMovement() = default;
    SnapShootMovement(engine::Vector3 position_, engine::Quaternion rotation_)
        : position(position_), rotation(rotation_) {}
};

// A tank's physics state at a frame: 48 bytes.
struct PhysicMovement {
    engine::Vector3 position;
    engine::Vector3 rotation;  // Euler angles, degrees
    engine::Vector3 velocity;
    engine::Vector3 angularVelocity;

    PhysicMovement() = default;
    PhysicMovement(engine::Vector3 position_, engine::Vector3 rotation_, engine::Vector3 velocity_,
                   engine::Vector3 angularVelocity_)
        : position(position_), rotation(rotation_), velocity(velocity_), angularVelocity(angularVelocity_) {}
};

}  // namespace game

#pragma once
// Where a thrown shield may stand: the T30's wall and the T31's sphere are
// both sent toward the touched point but never farther from the tank than
// their range, measured in the ground plane. The holder clamps and drops the
// point onto the ground; the server clamps again on its own view of the tank,
// because the command's bytes come from the holder and a modified client
// could send the shield anywhere. Both shields also ride home on the same
// part of the tank and are seated there the same way.
//
// The command of both skills is the same 24 bytes: the point where the
// shield stands and the direction from the tank to the touch (vertical part
// removed, not normalised), each as three little-endian floats.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace game {

class NetTankBody;
class SingleSkillTankBody;

struct ShieldCommand {
    engine::Vector3 point;
    engine::Vector3 direction;
};

namespace ShieldRange {

// The server's clamp allows this much beyond the range, in metres: its copy
// of a moving tank replays a few frames behind the holder.
inline constexpr float kServerSlack = 0.5f;

// On the holder: the command for a touch at world point touched. Beyond
// maxRange the point is the ground straight below the clamped spot (a ray
// cast down from 5 m above it against "Default" and "Water"), or the clamped
// spot itself at the tank's height when nothing is below.
ShieldCommand HolderCommand(const engine::Vector3& tankPos, const engine::Vector3& touched, float maxRange);

// On the server: the command pulled back to maxRange around the server's
// tank position when it lies farther than maxRange + kServerSlack; its height
// and direction stay. None when a value is not finite.
std::optional<ShieldCommand> ServerCommand(const ShieldCommand& cmd, const engine::Vector3& tankPos, float maxRange);

// On the holder: the command for a touch at screen point touchPos (the
// world point under it, tanks not counted), sent with the current frame.
void Request(SingleSkillTankBody& tank, const engine::Vector2& touchPos, float maxRange);

// The server's control step of both skills: the clamped command stored
// and broadcast with its frame. Throws netcode::ReadError, which drops the
// command, when the bytes are short or hold a value that is not finite.
void PassOn(SingleSkillTankBody& tank, const std::vector<uint8_t>& bytes, int32_t f, float maxRange);

// Where a shield rides while home: the tank's body model, else the tank.
engine::Transform* HomeOf(NetTankBody* tank);
// Seats a shield on home again, with no local offset or rotation.
void Seat(engine::Transform& shield, engine::Transform& home);

std::vector<uint8_t> Pack(const ShieldCommand& cmd);
// Throws netcode::ReadError when the bytes are short.
ShieldCommand Read(const std::vector<uint8_t>& bytes);

}  // namespace ShieldRange
}  // namespace game

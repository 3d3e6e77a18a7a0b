/*
 * Carries a shield throw from the touch to the broadcast. Request builds the holder's command with
 * HolderCommand and sends it packed; PassOn reads it on the server, runs it through ServerCommand,
 * then stores and broadcasts the result. Pack and Read must agree on the order of the two vectors.
 * HomeOf and Seat serve the shield while it rides on the tank.
 */
#include "roster/t30/ShieldRange.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/bodies/SingleSkillTankBody.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Geometry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"
#include "framework/tools/TTool.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriterPool.h"

namespace game::ShieldRange {
namespace {

engine::Vector3 Horizontal(engine::Vector3 v) {
    v.y = 0;
    return v;
}

}  // namespace

ShieldCommand HolderCommand(const engine::Vector3& tankPos, const engine::Vector3& touched, float maxRange) {
    const engine::Vector3 v = Horizontal(touched - tankPos);
    if (v.magnitude() <= maxRange) return {touched, v};
    // With range 4, a tank at the origin and a touch at (6, 0, 8), the length is 10 and the
    // clamped spot (2.4, 0, 3.2); the direction stays (6, 0, 8).
    const engine::Vector3 clamped = tankPos + v.normalized() * maxRange;
    const engine::Ray down(clamped + engine::Vector3(0, 5, 0), engine::Vector3::down);
    const engine::RaycastHit hit = TTool::GetWorldHitByRay(down, true);
    return {hit.collider ? hit.point : clamped, v};
}

std::optional<ShieldCommand> ServerCommand(const ShieldCommand& cmd, const engine::Vector3& tankPos, float maxRange) {
    // Tested before the range, because a NaN distance fails the comparison below and would be
    // clamped to another NaN point.
    if (!Finite(cmd.point) || !Finite(cmd.direction)) return std::nullopt;
    const engine::Vector3 v = Horizontal(cmd.point - tankPos);
    if (v.magnitude() <= maxRange + kServerSlack) return cmd;
    // With range 4, a point 4.5 away passes unchanged, while one 4.6 away is pulled back to 4, not
    // to 4.5.
    engine::Vector3 point = tankPos + v.normalized() * maxRange;
    point.y = cmd.point.y;
    return ShieldCommand{point, cmd.direction};
}

void Request(SingleSkillTankBody& tank, const engine::Vector2& touchPos, float maxRange) {
    const engine::Vector3 here = tank.transform().position();
    const engine::Vector3 touched = TTool::GetWorldPointByScreenPoint(touchPos, tank.transform(), false);
    tank.CmdCreateFirstSkillCmdWrapper(Pack(HolderCommand(here, touched, maxRange)), NetFrame::CurrentFrame());
}

void PassOn(SingleSkillTankBody& tank, const std::vector<uint8_t>& bytes, int32_t f, float maxRange) {
    const auto cmd = ServerCommand(Read(bytes), tank.transform().position(), maxRange);
    if (!cmd) throw netcode::ReadError("a value is not a finite number");
    // The accepted command is packed anew, so peers get the clamped point. Reading and checking
    // come first, so a rejected command changes nothing on the tank.
    tank.firstCmdBytes = Pack(*cmd);
    tank.waitFirstSkillFrame = f;
    tank.RpcCreateFirstSkillCmd(tank.firstCmdBytes, f);
}

engine::Transform* HomeOf(NetTankBody* tank) {
    if (!tank) return nullptr;
    engine::Transform* body = tank->BodyTransform();
    return body ? body : &tank->transform();
}

void Seat(engine::Transform& shield, engine::Transform& home) {
    // The parent is set first because the local offset and rotation are relative to it.
    shield.SetParent(&home, false);
    shield.SetLocalPosition(engine::Vector3::zero);
    shield.SetLocalRotation(engine::Quaternion::identity);
}

std::vector<uint8_t> Pack(const ShieldCommand& cmd) {
    auto writer = netcode::NetworkWriterPool::Get();
    writer->WriteVector3(cmd.point);
    writer->WriteVector3(cmd.direction);
    return writer->ToArray();
}

ShieldCommand Read(const std::vector<uint8_t>& bytes) {
    netcode::NetworkReader reader(bytes);
    ShieldCommand cmd;
    cmd.point = reader.ReadVector3();
    cmd.direction = reader.ReadVector3();
    return cmd;
}

}  // namespace game::ShieldRange

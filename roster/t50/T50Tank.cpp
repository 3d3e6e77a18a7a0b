/*
 * Joins two separate flows on one hull: the server's search for loose turrets on each update, and
 * the side-gun skill. A turret taken up by the server is announced by id, and clients add the same
 * one to their own platform. For the skill, the side travels in the command as one bool, and its
 * run starts the hull animation together with the turret's timed shots.
 */
#include "roster/t50/T50Tank.h"

#include "combat/bodies/NetFrame.h"
#include "engine/scene/ComponentRegistry.h"
#include "netcode/codec/NetworkWriterPool.h"
#include "netcode/roles/NetworkServer.h"
#include "roster/t50/T50Turret.h"

namespace game {
// The id comes from the same two names under which the receiver is registered below; if only one
// place is renamed, calls no longer reach it.
const netcode::RemoteCallId T50Tank::kRpcCheckAndAddTurret =
    netcode::RemoteCalls::IdOf("T50Tank", "RpcCheckAndAddTurret");

void T50Tank::MUpdate() {
    SingleSkillTankBody::MUpdate();
    if (isServer()) CheckAndAddTurret();
}

// ---- collecting

void T50Tank::CheckAndAddTurret() {
    if (!netcode::CheckServerActive("System.Void T50Tank::CheckAndAddTurret()")) return;
    // CollectNear reports the id of a turret it takes up, and the callback passes that on to the
    // clients.
    if (auto* t = t50Turret.get())
        t->CollectNear(transform().position(), [this](uint32_t id) { RpcCheckAndAddTurret(id); });
}

void T50Tank::RpcCheckAndAddTurret(uint32_t flyOffId) {
    SendRpc(kRpcCheckAndAddTurret, netcode::Channels::Reliable, flyOffId);
}

void T50Tank::UserCode_RpcCheckAndAddTurret(uint32_t flyOffId) {
    if (isServer()) return;  // the server took it up when it sent this
    if (auto* t = t50Turret.get()) t->AddAnnounced(flyOffId);
}

// ---- skill

void T50Tank::InterActivateFirstSkill(const engine::Vector2&) {
    auto writer = netcode::NetworkWriterPool::Get();
    writer->WriteBool(leftSideGun);
    CmdCreateFirstSkillCmdWrapper(writer->ToArray(), NetFrame::TurretDelayedFrame());
    // The next swipe takes the other side; a run of the server's command
    // settles it, so a swipe the server dropped does not skip a side.
    leftSideGun = !leftSideGun;
}

// The side comes from the command and not from the local flag, so peers fire the same one. A true
// value fires left and sets the flag to false, making right the next side.
void T50Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const bool left = reader.ReadBool();
    leftSideGun = !left;
    if (left) {
        OpenLeftGuns();
    } else {
        OpenRightGun();
    }
}

void T50Tank::OpenLeftGuns() {
    // The controller is not a registered field; it takes its clip from the animation handle at
    // first use.
    if (!leftGunsAni.ani) leftGunsAni.ani = leftGunsAnimation;
    leftGunsAni.PlayForward();
    if (T50Turret* t = t50Turret.get()) t->OpenArmadaGuns();
}

void T50Tank::OpenRightGun() {
    if (!rightGunsAni.ani) rightGunsAni.ani = rightGunsAnimation;
    rightGunsAni.PlayForward();
    if (T50Turret* t = t50Turret.get()) t->OpenRailGun();
}

void T50Tank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    Skill1PropertyLevel = level;
}

// ---- garage

void T50Tank::ShowTransformFX() {
    if (showingTransform) return;
    // The base is not called here, so the flag that blocks a second show is set by hand.
    showingTransform = true;
    OpenLeftGuns();
    OpenRightGun();
    SetShowedAfterSecond(kShowDuration);
}

void RegisterT50TankTypes() {
    T50Tank::Fields(engine::ComponentRegistry::Register<T50Tank>("T50Tank"));
    netcode::RemoteCalls::RegisterRpc("T50Tank", "RpcCheckAndAddTurret", &T50Tank::UserCode_RpcCheckAndAddTurret);
}

}  // namespace game

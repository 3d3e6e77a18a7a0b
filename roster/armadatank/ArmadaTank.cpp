/*
 * Ties the tank's turret pickup and its two skills to the network. On the server MUpdate searches
 * for turrets each frame, and an RPC carries each id to the clients, which repeat the attempt on
 * their own stack. A skill starts in an InterActivate method, travels as a byte payload with a
 * frame number, and takes effect in the matching Excute method. The garage show calls the same
 * effects directly, without a command.
 */
#include "roster/armadatank/ArmadaTank.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "netcode/codec/NetworkWriterPool.h"
#include "netcode/roles/NetworkServer.h"
#include "roster/armadatank/ArmadaTurret.h"
#include "roster/armadatank/GuillotineMissileController.h"

namespace game {
namespace {}  // namespace

// The two strings must match those given to RegisterRpc in RegisterArmadaTankTypes, or the id sent
// would not lead to the handler.
const netcode::RemoteCallId ArmadaTank::kRpcCheckAndAddTurret =
    netcode::RemoteCalls::IdOf("ArmadaTank", "RpcCheckAndAddTurret");

void ArmadaTank::MUpdate() {
    SkillTankBody::MUpdate();
    if (isServer()) CheckAndAddTurret();
}

// ---- collecting

void ArmadaTank::CheckAndAddTurret() {
    if (!netcode::CheckServerActive("System.Void ArmadaTank::CheckAndAddTurret()")) return;
    // The lambda runs after the server's own attempt, whether the stack took the turret or refused
    // it.
    if (auto* t = armadaTurret.get())
        t->CollectNear(transform().position(), [this](uint32_t id) { RpcCheckAndAddTurret(id); });
}

void ArmadaTank::RpcCheckAndAddTurret(uint32_t flyOffId) {
    SendRpc(kRpcCheckAndAddTurret, netcode::Channels::Reliable, flyOffId);
}

void ArmadaTank::UserCode_RpcCheckAndAddTurret(uint32_t flyOffId) {
    if (isServer()) return;  // the server took it up when it sent this
    if (auto* t = armadaTurret.get()) t->AddAnnounced(flyOffId);
}

// ---- first skill

void ArmadaTank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    const engine::Vector3 target = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    auto writer = netcode::NetworkWriterPool::Get();
    // The payload is a single Vector3. SerFirstSkillControl and ExcuteFirstSkillCommand each read
    // it from the start with their own reader, so a change of layout must be made in all three.
    writer->WriteVector3(target);
    CmdCreateFirstSkillCmdWrapper(writer->ToArray(), NetFrame::TurretDelayedFrame());
}

void ArmadaTank::SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    // The point comes from the owner's client: one that is not a number
    // would send the missile nowhere on every peer.
    auto reader = ReadBytes(bytes);
    // Throwing before the base call keeps a rejected command from going any further.
    if (!Finite(reader.ReadVector3())) throw netcode::ReadError("the target is not a finite point");
    SkillTankBody::SerFirstSkillControl(bytes, f);
}

void ArmadaTank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 target = reader.ReadVector3();
    if (GuillotineMissileController* g = guillotineMissileSystem.get()) g->OpenGuillotineMissileSystem(target, false);
}

void ArmadaTank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    if (GuillotineMissileController* g = guillotineMissileSystem.get()) {
        g->missileDamage.damage = GetSkill1Damage(level);
        g->missileDamage.isRealDamage = true;
    }
}

// ---- second skill

void ArmadaTank::InterActivateSecondSkill(const engine::Vector2&) {
    // The side guns need no target, so the touch point is ignored and the payload stays empty.
    CmdCreateSecondSkillCmdWrapper({}, NetFrame::TurretDelayedFrame());
}

void ArmadaTank::ExcuteSecondSkillCommand(const std::vector<uint8_t>&) { PlaySideGuns(); }

void ArmadaTank::PlaySideGuns() {
    // The template fills only the animation handle, so the controller receives it on first use,
    // before it is asked to play.
    if (!armadaGunsAniCtrl.ani) armadaGunsAniCtrl.ani = armadaGunsAnimation;
    armadaGunsAniCtrl.PlayForward();
    if (ArmadaTurret* t = armadaTurret.get()) t->FireArmadaGuns();
}

void ArmadaTank::SetSkill2Property(int level) { SetSkill2CDByLevel(level); }

// ---- garage

void ArmadaTank::ShowTransformFX() {
    // A repeated call during the show would schedule a second set of side gun shots on top of the
    // first.
    if (showingTransform) return;
    showingTransform = true;
    if (GuillotineMissileController* g = guillotineMissileSystem.get()) g->OpenGuillotineMissileSystem({}, true);
    PlaySideGuns();
    SetShowedAfterSecond(kShowDuration);
}

void RegisterArmadaTankTypes() {
    ArmadaTank::Fields(engine::ComponentRegistry::Register<ArmadaTank>("ArmadaTank"));
    netcode::RemoteCalls::RegisterRpc("ArmadaTank", "RpcCheckAndAddTurret", &ArmadaTank::UserCode_RpcCheckAndAddTurret);
}

}  // namespace game

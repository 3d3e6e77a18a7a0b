/*
 * Turns touches into skill commands and carries out the commands that arrive. Each InterActivate
 * method packs world vectors into bytes; the matching Excute method reads them in the same order,
 * drops non-finite ones and hands the work to the portal controller or the turret. Start must have
 * bound the armour animations before the turret's salvo plays them through PlayArmorAni. Without a
 * controller or a fitting turret, the skill's command has no effect.
 */
#include "roster/tigertank/TigerTank.h"

#include <cmath>

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "netcode/codec/NetworkWriter.h"
#include "roster/tigertank/QuantanTransSysCtrl.h"
#include "roster/tigertank/TigerTankTurret.h"

namespace game {
namespace {}  // namespace

void TigerTank::Start() {
    SkillTankBody::Start();
    // A controller named in the template wins; the search is the fallback when there is none.
    if (!quantanTransSysCtrl) quantanTransSysCtrl = GetComponentInChildren<QuantanTransSysCtrl>(true);
    mainBodyArmorAni.ani = mainBodyArmorAnimation;
    frontBodyArmorAni.ani = frontBodyArmorAnimation;
}

// Null both without a turret and with one of another kind, so callers test the result.
TigerTankTurret* TigerTank::tigerTurret() { return dynamic_cast<TigerTankTurret*>(turret.get()); }

void TigerTank::OnDead() {
    SkillTankBody::OnDead();
    if (QuantanTransSysCtrl* c = quantanTransSysCtrl.get()) c->OnTankDead();
}

void TigerTank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    const engine::Vector3 point = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    netcode::NetworkWriter writer;
    writer.WriteVector3(point);
    // The tank's position travels with the command, so each peer sends the in-portal to the same
    // place even if its own copy of the tank stands elsewhere.
    writer.WriteVector3(transform().position());
    CmdCreateFirstSkillCmdWrapper(writer.ToArray(), NetFrame::CurrentFrame());
}

void TigerTank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 point = reader.ReadVector3();
    const engine::Vector3 position = reader.ReadVector3();
    // The bytes pass the server unchanged from the holder: a point that is
    // no point would put the portals' collider nowhere.
    if (!Finite(point) || !Finite(position)) {
        if (const auto& log = DLogError()) log->L("tiger tank portal command holds a non-finite point; dropped");
        return;
    }
    if (QuantanTransSysCtrl* c = quantanTransSysCtrl.get()) c->StartQuantanTransportSystem(point, position);
}

void TigerTank::SetSkill1Property(int level) { SetSkill1CDByLevel(level); }

void TigerTank::InterActivateSecondSkill(const engine::Vector2& touchPos) {
    const engine::Vector3 point = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    // An offset, not a point: a touch at (13, 0, 4) from a tank at (10, 0, 0) sends (3, 0, 4).
    CmdCreateSecondSkillCmdWrapper(Xtension::GetMsgBytes(point - transform().position()), NetFrame::CurrentFrame());
}

void TigerTank::ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 dir = reader.ReadVector3();
    if (!Finite(dir)) {
        if (const auto& log = DLogError()) log->L("tiger tank salvo command holds a non-finite direction; dropped");
        return;
    }
    if (TigerTankTurret* t = tigerTurret()) t->FireQuantumHighExplosiveShell(dir);
}

void TigerTank::SetSkill2Property(int level) {
    SetSkill2CDByLevel(level);
    // FireOne passes quanDamage with each shell, so a new level counts from the next shot on.
    if (TigerTankTurret* t = tigerTurret()) t->quanDamage.damage = GetSkill2Damage(level);
}

void TigerTank::ShowTransformFX() {
    // A second request during a show is dropped, so two show routines do not open and close the
    // plates against each other.
    if (showingTransform) return;
    SkillTankBody::ShowTransformFX();
    if (TigerTankTurret* t = tigerTurret()) t->ShowQuantumShellFX();
    SetShowedAfterSecond(kShowDuration);
}

void TigerTank::ResetAnimation() {
    SkillTankBody::ResetAnimation();
    if (TigerTankTurret* t = tigerTurret()) t->ResetAnimation();
}

void TigerTank::PlayArmorAni() {
    mainBodyArmorAni.PlayForward();
    frontBodyArmorAni.PlayForward();
    if (engine::AudioSource* s = transSound.get()) s->Play();
}

void TigerTank::PlayArmorAniBack() {
    mainBodyArmorAni.PlayBack();
    frontBodyArmorAni.PlayBack();
    if (engine::AudioSource* s = transSound.get()) s->Play();
}

void RegisterTigerTankTypes() { TigerTank::Fields(engine::ComponentRegistry::Register<TigerTank>("TigerTank")); }

}  // namespace game

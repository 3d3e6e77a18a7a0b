/*
 * Turns a swipe into the drone skill by handing bytes along: the holder sends a point, the server
 * swaps it for a hover place, heading and beam time, and running the command starts the turret's
 * routine with them. The place is worked out once, on the server, so peers whose copies of the
 * tank stand slightly apart still send the drone to the same spot. The garage show and the reset
 * drive the same launcher clips as the skill.
 */
#include "roster/t4/T4Tank.h"

#include <cmath>

#include "combat/bodies/BattleSceneType.h"
#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/tools/TTool.h"
#include "netcode/codec/NetworkWriter.h"
#include "roster/t4/T4Turret.h"

namespace game {
namespace {
constexpr float kShowDuration = 5;
constexpr float kShowOpenFor = 2.5f;  // seconds: the clip's settle and the pause before closing

}  // namespace

void T4Tank::Start() {
    SingleSkillTankBody::Start();
    const std::optional<BattleSceneType> scene = CurrentBattleSceneType(entity().world());
    // With no scene type at all the skill stays off as well.
    firstSkillCD.SetEnable(scene && *scene == BattleSceneType::Normal);
}

T4Turret* T4Tank::t4Turret() { return dynamic_cast<T4Turret*>(turret.get()); }

// With the tank at the origin and the target 30 ahead on the level, b is 8 and the share is 1/2,
// so the mirror hovers 15 ahead and 8 up. A target 8 lower gives 30 / 3 = 10 ahead: the beam rises
// 8 over 10 and falls 16 over 20, the same slope. b is at least TH, so the divisions cannot meet a
// zero.
std::optional<T4Tank::DronePlace> T4Tank::DronePlaceFor(const engine::Vector3& p, const engine::Vector3& t,
                                                        const engine::Vector3& tankForward) {
    if (!Finite(t) || !Finite(p)) return std::nullopt;
    engine::Vector3 flat = t - p;
    flat.y = 0;
    const float h = flat.magnitude();
    const engine::Vector3 d = flat.normalized();
    const float b = t.y <= p.y ? TH : t.y - p.y + TH;
    // Equal angles of rise and fall meet above the line at this share of h.
    const engine::Vector3 P = p + d * (h / ((p.y + b - t.y) / b + 1)) + engine::Vector3(0, b, 0);
    engine::Vector3 look = P - p;
    look.y = 0;
    // A target straight above or below gives no horizontal direction, so the hull's forward is
    // used; if that is vertical too, the heading is zero, as no look rotation exists for a zero
    // vector.
    if (look.magnitude() < 1e-5f) {
        look = tankForward;
        look.y = 0;
    }
    const engine::Vector3 E = look.magnitude() < 1e-5f
                                  ? engine::Vector3(0, 0, 0)
                                  : engine::Quaternion::LookRotation(look, engine::Vector3::up).eulerAngles();
    return DronePlace{P, E};
}

void T4Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    const engine::Vector3 point = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(point), NetFrame::TurretDelayedFrame());
}

void T4Tank::SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 target = reader.ReadVector3();
    const auto place = DronePlaceFor(transform().position(), target, transform().forward());
    if (!place) {
        // Nothing is stored, so the command runs on no peer.
        waitToExcuteFirstSkillCmd = false;
        if (const auto& log = DLogError()) log->L("T4 skill target is not a finite point; dropped");
        return;
    }
    // ExcuteFirstSkillCommand reads these fields back in this order, so both must change together.
    netcode::NetworkWriter writer;
    writer.WriteVector3(place->position);
    writer.WriteVector3(place->heading);
    writer.WriteFloat(SKILL_LASER_DURATION);
    SingleSkillTankBody::SerFirstSkillControl(writer.ToArray(), f);
}

// NaN compares false with both bounds of the beam time, hence the separate isfinite test.
void T4Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 P = reader.ReadVector3();
    const engine::Vector3 E = reader.ReadVector3();
    const float laserTime = reader.ReadFloat();
    // The beam time bounds how long the tank is held in the skill.
    if (!Finite(P) || !Finite(E) || !std::isfinite(laserTime) || laserTime < 0 || laserTime > 60) {
        if (const auto& log = DLogError()) log->L("T4 skill command out of range; dropped");
        return;
    }
    if (T4Turret* t = t4Turret()) t->StartDroneSkill(P, E, laserTime);
}

void T4Tank::ShowTransformFX() {
    if (showingTransform) return;
    SingleSkillTankBody::ShowTransformFX();
    StartCoroutine(ShowLauncher());
    SetShowedAfterSecond(kShowDuration);
}

engine::Routine T4Tank::ShowLauncher() {
    T4Turret* t = t4Turret();
    if (!t) co_return;
    // The turret may be destroyed during the wait, so the raw pointer is not used after it; the
    // handle then yields null and the closing clip is skipped.
    const engine::Handle<T4Turret> held(t);
    t->aniCtrl.SetClip("Forward");
    t->aniCtrl.PlayForward();
    co_await engine::WaitForSeconds{t->aniCtrl.Length() + kShowOpenFor};
    if (T4Turret* turret = held.get()) {
        turret->aniCtrl.SetClip("Back");
        turret->aniCtrl.PlayForward();
    }
}

void T4Tank::ResetAnimation() {
    SingleSkillTankBody::ResetAnimation();
    if (T4Turret* t = t4Turret()) {
        t->StopAllCoroutines();
        // Rewinding "Forward" shows the launcher shut, whichever clip was chosen last.
        t->aniCtrl.SetClip("Forward");
        t->aniCtrl.ResetToStart();
    }
}

void RegisterT4TankTypes() { SingleSkillTankBody::Fields(engine::ComponentRegistry::Register<T4Tank>("T4Tank")); }

}  // namespace game

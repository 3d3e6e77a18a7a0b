/*
 * Delays a retargeting order by the length of an animation, so that peers which receive it at
 * different moments apply it at one agreed frame. The server stamps that frame into the command;
 * running the command starts the animation at once and leaves the point and the frame with the
 * missile queue. The garage show reuses the same animation and sound.
 */
#include "roster/t40/T40Tank.h"

#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/RCMissileTriggerManager.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/render/Animation.h"
#include "engine/physics/Collider.h"
#include "framework/tools/TTool.h"
#include "netcode/codec/NetworkWriter.h"
#include "roster/t40/T40Turret.h"

namespace game {
namespace {
constexpr float kShowDuration = 6;
}  // namespace

void T40Tank::Start() {
    SingleSkillTankBody::Start();
    // A clip already set is kept; if several animations lie outside the turret, the last one found
    // is used.
    if (!rcAniCtrl.ani) {
        // The hull's own clip; the turret's launcher clip sits below the turret.
        for (engine::Animation* a : GetComponentsInChildren<engine::Animation>(true))
            if (!a->GetComponentInParent<T40Turret>()) rcAniCtrl.ani = a;
    }
}

// The cast is repeated only while the handle is empty, and gives null for a turret of another
// type.
T40Turret* T40Tank::t40Turret() {
    if (!tempTurret) tempTurret = dynamic_cast<T40Turret*>(turret.get());
    return tempTurret.get();
}

// The cast drops a part step: a 1.01 s clip at 0.02 s per step is 50.5 steps, so 50 frames are
// added. Peers must use the server's result, as their own current frames differ.
int32_t T40Tank::TriggerFrame() {
    return NetFrame::CurrentFrame() + static_cast<int32_t>(rcAniCtrl.Length() / engine::Time::fixedDeltaTime());
}

void T40Tank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    const engine::RaycastHit hit = TTool::GetWorldHitByScreenPoint(touchPos, true);
    if (!hit.collider) return;  // the sky: no order
    BaseTurret* t = turret.get();
    const engine::Vector3 point = t ? t->GetPropertyFirePosition(hit) : hit.point;
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(point), NetFrame::CurrentFrame());
}

// The point and then the frame is the layout that ExcuteFirstSkillCommand reads.
void T40Tank::SerFirstSkillControl(const std::vector<uint8_t>& bytes, int32_t f) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 point = reader.ReadVector3();
    netcode::NetworkWriter writer;
    writer.WriteVector3(point);
    writer.WriteInt(TriggerFrame());
    SingleSkillTankBody::SerFirstSkillControl(writer.ToArray(), f);
}

void T40Tank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    auto reader = ReadBytes(bytes);
    const engine::Vector3 point = reader.ReadVector3();
    const int32_t triggerFrame = reader.ReadInt();
    // Without a queue the animation still plays, but no order is stored.
    PlayRemoteControlFX();
    if (RCMissileTriggerManager* queue = RCMissileTriggerManager::instance())
        queue->SetRCTriggerCommand(point, triggerFrame, this);
}

void T40Tank::PlayRemoteControlFX() {
    rcAniCtrl.PlayForward();
    if (engine::AudioSource* s = transSound.get()) s->Play();
    // The tank may be destroyed within the delay, so the callback gets a handle to test and does
    // not capture the tank. The sound plays once for each direction of the animation.
    DelayAction(kRemoteControlBackAfter, engine::Handle<T40Tank>(this), [](engine::Handle<T40Tank> t) {
        if (!t) return;
        t->rcAniCtrl.PlayBack();
        if (engine::AudioSource* s = t->transSound.get()) s->Play();
    });
}

void T40Tank::ShowTransformFX() {
    if (showingTransform) return;
    SingleSkillTankBody::ShowTransformFX();
    PlayRemoteControlFX();
    if (T40Turret* t = t40Turret()) t->aniCtrl.PlayForward();
    // The show outlasts the play-back, which starts at 2.4 s.
    SetShowedAfterSecond(kShowDuration);
}

void T40Tank::ResetAnimation() {
    SingleSkillTankBody::ResetAnimation();
    rcAniCtrl.ResetToStart();
    if (T40Turret* t = t40Turret()) t->aniCtrl.ResetToStart();
}

void RegisterT40TankTypes() { T40Tank::Fields(engine::ComponentRegistry::Register<T40Tank>("T40Tank")); }

}  // namespace game

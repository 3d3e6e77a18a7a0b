/*
 * Carries out the missile and gather skills as chains of delayed callbacks, all counted from the
 * moment the command executes. The first skill's command brings the aimed point and the hull
 * position, which SnapToRoot and the launches then read from members. RackSequence schedules
 * sounds, launches, mesh hiding and closing side by side, and two counters tell each callback
 * which pair is next. The hull cannot move from the snap until CloseBVRAnimation, so that callback
 * has to run. The gather needs no data and reaches projectiles through their shared pool.
 */
#include "roster/gathertank/GatherTank.h"

#include <cmath>
#include <utility>

#include "combat/bodies/NetFrame.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/FlyerExplosionObject.h"
#include "combat/projectiles/ILoseKinetic.h"
#include "combat/projectiles/IShell.h"
#include "engine/core/Entity.h"
#include "engine/math/Quaternion.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/tools/TTool.h"
#include "netcode/roles/NetworkServer.h"

namespace game {
namespace {

// Converts animation frames to seconds; at one thirtieth of a second per frame, launch frame 40
// falls about 1.33 s after the start.
float AniFrames(int n) { return static_cast<float>(n) * Config::instance().aniFrameTime; }
}  // namespace

void GatherTank::Start() {
    SkillTankBody::Start();
    FindParts();
}

void GatherTank::FindParts() {
    if (!bvrBodyPart.ani) bvrBodyPart.ani = bvrBodyAnimation;
    if (!bvrGunPart.ani) bvrGunPart.ani = bvrGunAnimation;
    if (!kineticGatherAniCtrl.ani) kineticGatherAniCtrl.ani = kineticGatherAnimation;
}

bool GatherTank::AllowReverse() {
    if (!allowReverseForGather) return false;
    return SkillTankBody::AllowReverse();
}

void GatherTank::InterActivateFirstSkill(const engine::Vector2& touchPos) {
    LuanchBVRMissileCmd cmd;
    cmd.targetPos = TTool::GetWorldPointByScreenPoint(touchPos, transform(), false);
    // The position is sent along so that each peer snaps the hull to the same place, wherever its
    // own copy stands by then.
    cmd.tankPosition = transform().position();
    CmdCreateFirstSkillCmdWrapper(Xtension::GetMsgBytes(cmd), NetFrame::TurretDelayedFrame());
}

void GatherTank::ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) {
    const auto cmd = Xtension::Read<LuanchBVRMissileCmd>(bytes);
    // A point from another peer moves the hull: nowhere is refused.
    if (!Finite(cmd.targetPos) || !Finite(cmd.tankPosition)) {
        if (const auto& log = DLogError()) log->L("Gather tank missile command out of range; dropped");
        return;
    }
    missileTargetPos = cmd.targetPos;
    tankRootPos = cmd.tankPosition;
    RackSequence(true);
}

void GatherTank::SnapToRoot() {
    engine::Vector3 d = missileTargetPos - tankRootPos;
    // AllowReverse answers no while the heading is worked out and the hull is moved, whatever the
    // base class would say; ordinary driving gets it back right after.
    allowReverseForGather = false;
    const engine::Vector3 forward = GetVector3ForwardByVector2({d.x, d.z});
    MoveTo(tankRootPos, engine::Quaternion::LookRotation(forward, transform().up()));
    allowReverseForGather = true;
    // Holds until CloseBVRAnimation at frame 104, about 3.5 s later.
    canMove = false;
}

void GatherTank::RackSequence(bool launch) {
    // The sequence may be asked for before Start has connected the animations.
    FindParts();
    // A disabled body still plays the rack but is neither moved nor stopped.
    if (enabled()) SnapToRoot();
    if (bvrBodyPart.ani) {
        bvrBodyPart.SetClip("OpenBVR");
        bvrBodyPart.PlayForward();
    }
    if (bvrGunPart.ani) bvrGunPart.PlayForward();
    Play(missileRootSound.get());
    for (int f : kOpenBoxFrames)
        After(AniFrames(f), [this] {
            for (auto& s : openBoxSound) Play(s.get());
        });
    // Brings back the meshes that an earlier sequence hid, so the rack opens full.
    for (auto& root : bvrMissileRoots)
        if (root) root->entity().SetActive(true);
    // The server's launch counter starts again at the first pair; the mesh counter below does so
    // on every peer.
    if (launch && isServer()) {
        luanchCount = 0;
        for (int f : kLaunchFrames) After(AniFrames(f), [this] { LaunchBVRMissile(); });
    }
    disableMissileMeshCount = 0;
    // Each pair stays visible for the cached delay beyond its launch frame: with a delay of 3, the
    // frames 40, 48 and 56 become 43, 51 and 59.
    for (int f : kLaunchFrames) After(AniFrames(f + Config::CachedDelayCount()), [this] { DelayDisableMissileMesh(); });
    After(AniFrames(kCloseFrame), [this] { CloseBVRAnimation(); });
}

void GatherTank::LaunchBVRMissile() {
    if (!netcode::CheckServerActive("void GatherTank::LaunchBVRMissile()")) return;
    const engine::Vector3 here = transform().position();
    engine::Vector3 d = missileTargetPos - here;
    // Flattened before normalizing, so the extension runs level and keeps the target's height.
    // From the origin, a target at (30, 2, 40) gives the direction (0.6, 0, 0.8) and a far point
    // at (90, 2, 120).
    d.y = 0;
    d = d.normalized();
    const engine::Vector3 beyond = missileTargetPos + d * kBeyondTarget;
    // One missile is aimed to each side of the far point, so a pair's aim points lie 1.77 m apart.
    const engine::Vector3 side = transform().right() * kPairSpread;
    const engine::Vector3 backward = -transform().forward();
    for (int i = 0; i < 2; ++i) {
        const size_t index = static_cast<size_t>(2 * luanchCount + i);
        // A rack with too few roots, or an empty one, still fires: the missile then starts from
        // the hull's position.
        engine::Transform* root = index < bvrMissileRoots.size() ? bvrMissileRoots[index].get() : nullptr;
        const engine::Vector3 origin = root ? root->position() : here;
        const MissileCommand cmd(NetFrame::TurretDelayedFrame(), origin, backward,
                                 i == 0 ? beyond + side : beyond - side);
        S2C_SendExploObjectCommand(ExplosionObjectType::BVRMissile, Xtension::GetMsgBytes(cmd), bvrMissileDamage);
    }
    // Counts pairs, not missiles, so the three launches use roots 0 and 1, 2 and 3, then 4 and 5.
    luanchCount += 1;
}

void GatherTank::DelayDisableMissileMesh() {
    if (!enabled()) return;
    // Uses the same pair numbering as the launch but its own counter, since peers other than the
    // server never advance luanchCount. Absent roots are skipped and the count still rises.
    for (int i = 0; i < 2; ++i) {
        const size_t index = static_cast<size_t>(2 * disableMissileMeshCount + i);
        if (index < bvrMissileRoots.size() && bvrMissileRoots[index]) bvrMissileRoots[index]->entity().SetActive(false);
    }
    disableMissileMeshCount += 1;
}

void GatherTank::CloseBVRAnimation() {
    if (bvrBodyPart.ani) {
        bvrBodyPart.SetClip("CloseBVR");
        bvrBodyPart.PlayForward();
    }
    // The body has a closing clip, while the gun part runs its opening backward.
    if (bvrGunPart.ani) bvrGunPart.PlayBack();
    Play(missileRootSound.get());
    canMove = true;
}

void GatherTank::InterActivateSecondSkill(const engine::Vector2& /*touchPos*/) {
    CmdCreateSecondSkillCmdWrapper({}, NetFrame::TurretDelayedFrame());
}

float GatherTank::GatherLength() {
    FindParts();
    return kineticGatherAniCtrl.ani ? kineticGatherAniCtrl.Length() : 0.0f;
}

void GatherTank::ExcuteSecondSkillCommand(const std::vector<uint8_t>& /*bytes*/) {
    // The animation's length times the whole skill: with a length of 2 s, the gather sound plays
    // at 1.7 s, the projectiles lose their motion at 2 s and the device folds back at 3 s.
    const float g = GatherLength();
    if (kineticGatherAniCtrl.ani) kineticGatherAniCtrl.PlayForward();
    Play(openkineticGatherSound.get());
    After(g - kGatherSoundLead, [this] { Play(gatherSound.get()); });
    After(g, [] { GatherEveryProjectile(); });
    After(g + kGatherHold, [this] {
        Play(openkineticGatherSound.get());
        if (kineticGatherAniCtrl.ani) kineticGatherAniCtrl.PlayBack();
    });
}

void GatherTank::GatherEveryProjectile() {
    for (IShell* p : FlyerExplosionObject::IShellPool()) {
        // Empty entries and shells that have already exploded are passed over. Nothing asks who
        // fired the rest, so the tank's own shells are affected too.
        if (!p || p->Exploded()) continue;
        // Only projectiles that implement ILoseKinetic can be robbed of motion; others fly on.
        if (auto* k = dynamic_cast<ILoseKinetic*>(p)) k->LoseKinetic();
    }
}

void GatherTank::SetSkill1Property(int level) {
    SetSkill1CDByLevel(level);
    bvrMissileDamage.damage = GetSkill1Damage(level);
    bvrMissileDamage.isRealDamage = true;
}

void GatherTank::SetSkill2Property(int level) { SetSkill2CDByLevel(level); }

void GatherTank::ShowTransformFX() {
    if (showingTransform) return;
    SkillTankBody::ShowTransformFX();
    // With launch off no missile is made, but the rack, its sounds and the hiding of the meshes
    // run as in battle.
    RackSequence(false);
    SetShowedAfterSecond(kShowDuration);
}

void GatherTank::ResetAnimation() {
    FindParts();
    if (bvrBodyPart.ani) bvrBodyPart.SetClip("OpenBVR");
    SkillTankBody::ResetAnimation();
}

void GatherTank::After(float seconds, std::function<void()> f) { StartCoroutine(Wait(seconds, std::move(f))); }

// Both parameters are taken by value so that they live in the coroutine's frame; a reference to f
// would dangle once After has returned.
engine::Routine GatherTank::Wait(float seconds, std::function<void()> f) {
    co_await engine::WaitForSeconds{seconds};
    f();
}

void GatherTank::Play(engine::AudioSource* s) {
    if (s) s->Play();
}

void RegisterGatherTankTypes() { GatherTank::Fields(engine::ComponentRegistry::Register<GatherTank>("GatherTank")); }

}  // namespace game

#pragma once
// The Gather tank. Its first skill snaps the hull back to where it stood
// when the skill was activated, turns it toward the aimed point, stops it,
// opens the missile rack and fires three pairs of long-range missiles at a
// point 100 m beyond the aimed one; the server alone makes the missiles,
// every peer plays the rack. Its second skill, the kinetic gather, robs
// every flying projectile in the battle of its motion at one instant. Both
// commands are stamped with the turret-delayed frame. The first skill's
// times are counted in animation frames of one thirtieth of a second.
#include <functional>
#include <vector>

#include "combat/bodies/SkillTankBody.h"
#include "combat/life/Damage.h"
#include "combat/net/SkillCommands.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"

namespace game {

class GatherTank : public SkillTankBody {
public:
    static constexpr int kOpenBoxFrames[] = {20, 28, 36, 104, 112, 120};
    static constexpr int kLaunchFrames[] = {40, 48, 56};
    static constexpr int kCloseFrame = 104;
    static constexpr float kBeyondTarget = 100.0f;   // metres past the aimed point
    static constexpr float kPairSpread = 0.885f;     // metres to either side
    static constexpr float kGatherSoundLead = 0.3f;  // seconds before the gather
    static constexpr float kGatherHold = 1.0f;       // seconds after it
    static constexpr float kShowDuration = 5.0f;     // seconds, in the garage

    using LuanchBVRMissileCmd = game::LuanchBVRMissileCmd;

    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return SkillTankBody::Fields(std::move(b))
            .Field("bvrMissileDamage", &GatherTank::bvrMissileDamage)
            .Field("bvrBodyPart", &GatherTank::bvrBodyAnimation)
            .Field("bvrGunPart", &GatherTank::bvrGunAnimation)
            .Field("bvrMissileRoots", &GatherTank::bvrMissileRoots)
            .Field("missileRootSound", &GatherTank::missileRootSound)
            .Field("openBoxSound", &GatherTank::openBoxSound)
            .Field("kineticGatherAniCtrl", &GatherTank::kineticGatherAnimation)
            .Field("gatherSound", &GatherTank::gatherSound)
            .Field("openkineticGatherSound", &GatherTank::openkineticGatherSound);
    }

    TankType tankType() const override { return TankType::GatherTank; }
    bool AllowReverse() override;
    void Start() override;

    void InterActivateFirstSkill(const engine::Vector2& touchPos) override;
    void ExcuteFirstSkillCommand(const std::vector<uint8_t>& bytes) override;
    void InterActivateSecondSkill(const engine::Vector2& touchPos) override;
    void ExcuteSecondSkillCommand(const std::vector<uint8_t>& bytes) override;
    void SetSkill1Property(int level) override;
    void SetSkill2Property(int level) override;

    void ShowTransformFX() override;
    void ResetAnimation() override;

    // Server: the next pair of missiles.
    void LaunchBVRMissile();
    // Hides the next pair on the rack.
    void DelayDisableMissileMesh();
    void CloseBVRAnimation();
    // Every flying projectile drops.
    static void GatherEveryProjectile();
    // The gather animation's length G, 0 without one.
    float GatherLength();

    // template
    Damage bvrMissileDamage;
    engine::Handle<engine::Animation> bvrBodyAnimation;  // drives bvrBodyPart: "OpenBVR", "CloseBVR"
    engine::Handle<engine::Animation> bvrGunAnimation;   // drives bvrGunPart
    AnimationCtrl bvrBodyPart;
    AnimationCtrl bvrGunPart;
    std::vector<engine::Handle<engine::Transform>> bvrMissileRoots;  // pair k at 2k and 2k + 1
    engine::Handle<engine::AudioSource> missileRootSound;
    std::vector<engine::Handle<engine::AudioSource>> openBoxSound;
    engine::Handle<engine::Animation> kineticGatherAnimation;  // drives kineticGatherAniCtrl
    AnimationCtrl kineticGatherAniCtrl;
    engine::Handle<engine::AudioSource> gatherSound;
    engine::Handle<engine::AudioSource> openkineticGatherSound;

    // state
    engine::Vector3 missileTargetPos;
    engine::Vector3 tankRootPos;
    int luanchCount = 0;
    int disableMissileMeshCount = 0;
    bool allowReverseForGather = true;

private:
    void FindParts();
    // The rack's opening, launches (when launch is set) and closing.
    void RackSequence(bool launch);
    void SnapToRoot();
    // Runs f after the given seconds as a routine of the body.
    void After(float seconds, std::function<void()> f);
    engine::Routine Wait(float seconds, std::function<void()> f);
    static void Play(engine::AudioSource* s);
};

}  // namespace game

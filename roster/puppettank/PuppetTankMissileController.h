#pragma once
// The puppet tank's second skill, on its turret: it turns the turret to the
// aimed point, opens the missile box and, once the box has opened, asks for
// two puppet missiles from the two launch points, both heading along the
// left launch point and aimed at the point. The tank cannot move for 0.5 s
// where it is held; the box closes again 1.5 s after opening. Every peer runs
// the same steps from the skill command; only the server's requests spawn.
#include "combat/life/Damage.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/SkillController.h"

namespace engine {
class Entity;
}

namespace game {

class PuppetTank;
class PuppetTankTurret;

class PuppetTankMissileController : public SkillController {
public:
    static constexpr float kHoldStill = 0.5f;    // seconds without moving, on the holder
    static constexpr float kBoxOpen = 1.5f;      // seconds until the box closes
    static constexpr float kLaunchSpeed = 3.0f;  // metres per second

    void Start() override;

    // On every peer, from the command.
    void StartLaunchPuppetMissile(const engine::Vector3& point);
    // The box opening and closing alone (also the garage show).
    void StartLaunchPuppetMissileFX();
    void OnDead() override;

    // template
    Damage missileDamage;
    engine::Handle<engine::Transform> leftMissileOrigin, rightMissileOrigin;
    engine::Handle<engine::Entity> leftMissileMesh, rightMissileMesh;
    AnimationCtrl missileBoxAnimation;
    engine::Handle<engine::Animation> boxClip;  // the template's "missileBoxAnimation"
    engine::Handle<engine::AudioSource> missileBoxSound;

    // found at start
    engine::Handle<PuppetTank> puppetTankBody;
    engine::Handle<PuppetTankTurret> puppetTankTurret;

    engine::Vector3 cacheTargetPos;

private:
    void EnsureStarted();
    void ShowMissileMeshes(bool show);
    void PlayBoxSound();
    engine::Routine RestoreMove();
    engine::Routine CloseBox();
    engine::Routine Launch();
    bool started_ = false;
};

}  // namespace game

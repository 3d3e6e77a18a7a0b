#pragma once
// The fire tank's jump. On the peer that holds the tank it waits a moment,
// then launches the hull on a parabola that always climbs h metres above
// its start, its horizontal speed capped at maxV, and for a short while
// pulls the hull upright with a torque. The other peers only play the
// opening and closing of the jets; they see the hull fly through the
// ordinary movement records. A moon scene plays everything but the launch.
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/render/Animation.h"
#include "framework/ui/AnimationCtrl.h"
#include "roster/common/SkillController.h"

namespace game {

class FireTank;

class FireTankFlySystemController : public SkillController {
public:
    static constexpr float kLaunchDelay = 0.2f;    // seconds from activation to launch
    static constexpr float kBalanceTime = 0.857f;  // seconds of the upright pull
    static constexpr float kBalanceTorque = 20.0f;
    static constexpr float kLandedAngularDrag = 0.05f;
    static constexpr float kCloseAfter = 2.0f;  // seconds the jets stay open

    void FixedUpdate() override;

    // Holder: the whole jump toward point, with its effects.
    void FlyTo(const engine::Vector3& point);
    // The hull's launch toward target: turned to face it and given the
    // parabola's velocity.
    void JumpTo(const engine::Vector3& target);
    // The jets open, sound, and close again after a while.
    void FlyToFX();
    void OnDead() override;

    // template
    engine::Handle<FireTank> fireTankBody;
    engine::Handle<engine::Animation> animationCpnt;  // "OpenFlySystem", "CloseFlySystem"
    engine::Handle<engine::AudioSource> jumpSound;    // the entity's second sound source
    engine::Handle<engine::AudioSource> audioSource;  // the opening sound
    float h = 6.0f;                                   // apex above the start, metres
    float maxV = 10.6f;                               // cap of the horizontal launch speed, m/s

    // state
    engine::Vector3 cacheFlyToPoint;
    bool keepBalance = false;
    float startBalanceTime = 0;
    engine::Vector3 middleVec;

private:
    FireTank* Tank();
    engine::Routine LaunchAfterDelay();
    engine::Routine CloseJetsAfter();
    void PlayClip(const char* clip);
    AnimationCtrl fly_;
};

}  // namespace game

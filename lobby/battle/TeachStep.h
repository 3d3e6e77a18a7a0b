#pragma once
// The tutorial level's chain of steps. Each step is an entity of the level
// with a trigger volume and its options: how it finishes (drive into it,
// destroy the enemy tanks below it, swipe up or down, an explosive going
// off), which hand hint it shows, and which of the player's controls it
// switches on or off while it runs. The root starts its children one after
// another; the last step's finish ends the level as a victory 3 s later.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TController.h"
#include "lobby/battle/GesturesController.h"

namespace touch {
struct Gesture;
}

namespace game {

class BaseLifeObject;
class ExplosionObject;
class NetTankBody;

class TeachStep : public TEngineBehaviour {
public:
    enum class FinishWay : int32_t {
        OnTankEnter = 1,
        OnEnemyTankDead = 2,
        OnSwipeUp = 4,
        OnSwipeDown = 5,
        OnTimeDelay = 6,
        OnExplosion = 11,
    };
    static std::string_view FinishWayName(FinishWay way);

    static constexpr float gestureTolerance = 50;  // pixels from the step's screen point
    static constexpr float kVictoryDelay = 3;      // real seconds after the last step

    // The step last started, of the current world.
    static TeachStep* currentTeachStep();
    // Each step as it finishes, of the current world.
    static engine::Event<TeachStep&>& onTeachStepFinished();

    // template data
    engine::Handle<engine::Entity> nextTeachStep;  // set by the root
    FinishWay finishWay = FinishWay::OnTankEnter;
    engine::Handle<ExplosionObject> fiWayExploObject;
    bool showLocateImage = true;
    engine::Handle<engine::Entity> locateImage;
    GestureType gestureType = GestureType::Tap;
    bool gestureActivateSkill = true;
    bool gestureAtAnywhere = false;
    bool canMove = false, stopMove = false;
    bool canFire = false, stopFire = false;
    bool activateFirstSkill = false, disableFirstSkill = false;
    bool activateSecondSkill = false, disableSecondSkill = false;
    engine::Handle<TController> introText;
    bool doGameOver = false, messageShowed = false;

    std::vector<engine::Handle<BaseLifeObject>> enemyTanksPool;

    void DoAction();
    void FinishStep();
    // Bound on the template: finishes the step once its first child is hidden.
    void CheckOnChildrenDisable();
    // The swipe-end handler.
    void OnSwipeEnd(const touch::Gesture& gesture);
    // The step's point on the screen, through the main camera.
    engine::Vector2 ScreenPoint() const;
    bool running() const { return running_; }

    void OnTriggerEnter(engine::Collider& other) override;

private:
    bool SwipeUpWay() const;
    void ApplyControls(NetTankBody& tank) const;
    void OnDeath(BaseLifeObject& dead);

    bool running_ = false;
    bool finished_ = false;
    engine::Subscription swipeSub_, deathSub_, explosionSub_;
};

class TeachStepRoot : public TEngineBehaviour {
public:
    void Awake() override;
    void Start() override;
    // Authoring: names each child step after its index and options.
    void UpdateNameAndSet();
    // Ends the level as a won one, 3 s of real time from now.
    void EndLevelLater();

private:
    engine::Routine StartFirstStep();
    engine::Routine Victory();
};

}  // namespace game

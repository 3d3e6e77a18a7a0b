#pragma once
// The scripted demonstration of some battle scenes: a chain of steps under
// a root, each step's position its target point. A step drives a tank along
// to its point, fires at it, triggers a skill toward it, types kung-fu combo
// keys or hands the camera to another tank, after a delay, showing and
// hiding objects and explanation panels as it acts. Steps run one after
// another (optionally overlapping), and moves and combos progress only while
// the match is in play.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "framework/core/TEngineBehaviour.h"
#include "framework/ui/TController.h"

namespace game {

class KongFuTankTurret;
class NetTankBody;

class AutoPlayStep : public TEngineBehaviour {
public:
    enum class ControlMode : int32_t {
        Fire = 0,
        FirstSkill = 1,
        SecondSkill = 2,
        Move = 3,
        GameOver = 4,
        Idle = 5,
        ChangeProtagonist = 6,
        KongFuComboKey = 7,
    };
    static std::string_view ControlModeName(ControlMode mode);

    static constexpr float kArrivedDistance = 0.15f;   // horizontal units
    static constexpr float kComboKeyInterval = 0.06f;  // game seconds between two keys
    static constexpr float kTapHintWait = 1.0f;        // game seconds
    static constexpr float kHandOverTime = 1.33f;      // the camera's move, seconds
    static constexpr float kHandOverEnd = 1.43f;       // game seconds until the follow resumes

    // The explanation panel now open, of the current world.
    static engine::Handle<TController>& currentIntroText();
    // Each step as it finishes, of the current world.
    static engine::Event<AutoPlayStep&>& onAutoPlayStepFinished();

    // template data
    engine::Handle<engine::Entity> nextTeach;  // set by the root
    ControlMode controlMode = ControlMode::Move;
    float delay = 0;
    bool showGesture = true;
    bool enableNextStepImmediately = false;
    engine::Handle<NetTankBody> targetTank;  // the player's tank when unset
    engine::Handle<TController> openIntroText;
    engine::Handle<TController> closeIntroText;
    std::vector<engine::Handle<engine::Entity>> activateObjs;
    std::vector<engine::Handle<engine::Entity>> disableObjs;
    bool useMaxMovementDuration = false;
    float maxMovementDuration = 2;
    std::string comboKeys;

    // run-time
    float moveTime = 0;
    engine::Vector2 lastVec;
    bool activateTankMove = false;
    bool activateComboKeys = false;
    int comboIndex = 0;
    float comboTime = 0;
    engine::Handle<KongFuTankTurret> kongFuTurret;
    bool nextStepActivated = false;
    bool finished = false;

    void DoAction();
    void Control();
    void FinisheStep();
    virtual void ShowTapGesture();
    virtual void ShowSwipeUpGesture();
    virtual void ShowSwipeDownGesture();

    // The key direction of a combo character: '1' down, '2' left, '3'
    // right, any other up.
    static engine::Vector2 ComboKeyDirection(char key);

    void Update() override;

protected:
    // The kung-fu turret's combo input; a test may watch it.
    virtual void SendComboKey(engine::Vector2 dir);
    virtual void ConfirmCombo(const engine::Vector3& at);
    // Whether the match is in play (game state InGame).
    virtual bool InPlay() const;

private:
    engine::Vector2 OffsetToStep() const;
    void StartNext();
    void ActAfter(float seconds, void (AutoPlayStep::*then)());
    void FireNow();
    void FirstSkillNow();
    void SecondSkillNow();
    void ChangeProtagonist();
    engine::Routine Wait(float seconds, void (AutoPlayStep::*then)());
    engine::Routine HandOver();
    void MoveFrame(float dt);
    void ComboFrame(float dt);
};

class AutoPlayStepRoot : public TEngineBehaviour {
public:
    int startIndex = 0;

    void Awake() override;
    void Start() override;
    // Authoring: names each step after its options and logs the script's length.
    void Reset();
};

}  // namespace game

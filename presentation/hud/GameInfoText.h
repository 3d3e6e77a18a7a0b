#pragma once
// The battle HUD's lines of text that the match pushes into: the match
// clock, the two team scores with the marker of the local player's side,
// the information line, and a pop-up whose localized format counts the
// seconds left in "{0}" (the start countdown, the revive countdown) and
// closes when they run out.
//
// It listens to the world's game controller (clock, pop-up, state, team
// scores and the result) and to the local team; the revive countdown
// arrives through the combat core's hook. One per battle scene; instance()
// reads the current world's.
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "framework/core/TEngineBehaviour.h"

namespace engine {
class Entity;
class RectTransform;
class Text;
class World;
}  // namespace engine

namespace game {

class BaseView;
enum class GameState : int32_t;

class GameInfoText : public TEngineBehaviour {
public:
    // The HUD of the current world's battle scene (one world is one running
    // game); none outside battles.
    static GameInfoText* instance();
    static GameInfoText* instance(const engine::World& world);

    // Starts the match clock at t seconds and shows it at once.
    void SetLastTime(float t);
    // The information line shows the text of `key`.
    void SetInfoText(std::string_view key);
    // Ignored until both score labels exist and the local team is known.
    void SetScoreA(int score);
    void SetScoreB(int score);
    // Opens the pop-up with the text of `key` counting down from t seconds,
    // and closes it after t seconds. A later call restarts both timers.
    void SetPopUpTextLastTime(std::string_view key, float t);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // template parts
    engine::Handle<engine::Entity> countDownRoot;
    engine::Handle<engine::Entity> scoreRoot;
    engine::Handle<engine::Entity> infoTextRoot;
    engine::Handle<engine::Text> countDownText;
    engine::Handle<engine::Text> scoreA;
    engine::Handle<engine::Text> scoreB;
    engine::Handle<engine::Text> infoText;
    engine::Handle<engine::RectTransform> teamLineRect;  // the side marker between the scores
    engine::Handle<BaseView> popUpView;
    engine::Handle<engine::Text> popUpViewTextLabel;  // "popUpViewText" in templates

    // match clock
    bool startLastTime = false;
    float lastTime = 0;
    std::string countDownString;  // what the clock shows

    // pop-up
    bool popUpShowing = false;
    std::string popUpViewText;   // what the pop-up shows
    std::string cachePopUpText;  // the localized format
    bool startPopLastTime = false;
    float popLastTime = 0;
    bool checkClosePop = false;
    float closePopTime = 3;

private:
    void OnLocalTeamID(int team);
    void OnGameState(GameState state);
    void ShowPopUp(bool show);

    engine::Subscription localTeamSub_;
    engine::Subscription lastTimeSub_;
    engine::Subscription popUpSub_;
    engine::Subscription stateSub_;
    engine::Subscription scoreASub_;
    engine::Subscription scoreBSub_;
    engine::Subscription resultSub_;
};

}  // namespace game

#pragma once
// What the stand-alone level flow asks of the layers above the match: the
// level's views (revive offer, pause, in-game, end and result views, owned
// by the lobby) and the account server's level requests (play a level,
// finish a level). The higher layers register them once per process.
//
// A hook nobody registered has a default, so a level also plays to its end
// headless: the revive offer takes the controller's default choice, the views
// show nothing, a finished level is recorded in the offline player's document
// on this device, and a level request starts the level at once.
#include <functional>
#include <string>

#include "vocab/TankType.h"

namespace engine {
class World;
}

namespace game {

class NetGameController;

// The reply to a finished level (coin bonus, the level cube bonus, the tank
// the win unlocked or 0).
struct FinishLevelCallBack {
    int coinBonus = 0;
    int levelCubeBonus = 0;
    int unlockTank = 0;
};

class StandAloneFlowHooks {
public:
    using FinishLevelDone = std::function<void(const FinishLevelCallBack&)>;

    struct Hooks {
        // views; each gets the level's controller
        // The revive offer; the view later calls ReviveStandAlone or
        // GameOverStandAlone(false, false).
        std::function<void(NetGameController&)> showReviveView;
        std::function<void(NetGameController&)> showPauseView;
        std::function<void(NetGameController&)> showGameView;
        // The end view after a defeat.
        std::function<void(NetGameController&)> showEndView;
        // The level result after a win, filled from the finish reply.
        std::function<void(NetGameController&, const FinishLevelCallBack&)> showLevelResult;
        // The finish reply did not come within the give-up time: the view
        // offers RetryFinishLevel, or QuitStandAlone back to the level
        // selection. The result stays kept either way, to be sent again.
        std::function<void(NetGameController&)> showFinishLevelFailed;
        // The level is being left for `sceneName`; what the scene there
        // should open on is set here, since leaving a level does not say.
        std::function<void(const std::string& sceneName)> onQuitStandAlone;

        // account requests
        // Message 1410: play level `index` of the tank's stage.
        std::function<void(TankType, int index)> requestPlayLevel;
        // Message 1420 with the state character; `done` gets the reply.
        std::function<void(TankType, int index, char state, FinishLevelDone done)> requestFinishLevel;
        // Whether the stage after the tank's is open.
        std::function<bool(TankType)> ifNextStageUnlocked;
    };

    static void Register(Hooks hooks);
    static const Hooks& Registered();

    // Takes the views out of the registered hooks while it lives, so a level
    // nobody watches takes the headless defaults (one free revive), then
    // puts the registered hooks back.
    class ViewsOff {
    public:
        ViewsOff();
        ~ViewsOff();
        ViewsOff(const ViewsOff&) = delete;
        ViewsOff& operator=(const ViewsOff&) = delete;

    private:
        Hooks kept_;
    };

    // The registered account requests, else the defaults.
    static void RequestPlayLevel(TankType tankType, int index);
    static void RequestFinishLevel(TankType tankType, int index, char state, const FinishLevelDone& done);
    static bool IfNextStageUnlocked(TankType tankType);

    // The defaults: the level starts at once, the offline player keeps the
    // result, the next stage reads the device's document. A registered
    // request falls back to them where it has no server to ask.
    static void DefaultRequestPlayLevel(TankType tankType, int index);
    static void DefaultRequestFinishLevel(TankType tankType, int index, char state, const FinishLevelDone& done);
    static bool DefaultIfNextStageUnlocked(TankType tankType);
};

}  // namespace game

#pragma once
// One stand-alone level played headless from start to its end, as the main
// job of the client and its benchmark play it: the battle network manager's
// server role plays the level scene, the enemies run their AI controller and
// the player's tank is driven by a behaviour-tree AI controller too (the
// scripted input, kept across revives). Without a revive view the level's
// default choice decides the revive offer.
//
// It keeps what the level did as plain English lines: the start, every kill
// and what made it (the tank that fired the last hit, a blast, a fall out of
// the map, the water), the player's deaths and revives, and the result: what
// a victory earned, why a defeat came. The training ground, whose targets
// come back, says so and how it ends. The battle is seeded and steps on the
// manual clock, so a seed gives the same lines on every run.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "match/game/NetGameController.h"
#include "match/game/StandAloneFlowHooks.h"

namespace engine {
class World;
}

namespace game {

class BaseCampObject;
class BaseLifeObject;
class TankNetWorkManager;

class StandAloneLevelRun {
public:
    // The player's own tree: the play of a good player with the tank.
    static constexpr const char* kPlayerTree = "11AI/BTRoot_PlayerTankAI";

    struct Options {
        std::string level = "Game_SA_E1_0";
        uint32_t seed = 1;
        bool scriptedPlayer = true;  // the player's tank gets the AI controller
    };

    StandAloneLevelRun(engine::World& world, Options options);
    ~StandAloneLevelRun();
    StandAloneLevelRun(const StandAloneLevelRun&) = delete;
    StandAloneLevelRun& operator=(const StandAloneLevelRun&) = delete;

    // Seeds the battle and starts the level on the world's battle manager
    // (made from its template when the world has none); false, with the
    // reason in error(), when the level cannot start.
    bool Start();
    // The tree that drives the player's tank (11AI/README.md tells them
    // apart); kPlayerTree unless set before Start.
    void SetPlayerTree(std::string path) { playerTree_ = std::move(path); }
    // Gives the player's tank the behaviour tree at treePath in place of a
    // person (nothing when it already has one).
    static void DrivePlayer(BaseCampObject& player, const std::string& treePath = kPlayerTree);
    // Advances the world by one frame of dt seconds.
    void Tick(double dt);

    bool Ended() const;
    bool Won() const;
    StandAloneState State() const;
    // From the end of the start countdown on.
    bool BattleBegun() const { return inGame_; }
    // Seconds of game time since the level's battle began (0 before).
    double GameTime() const;
    int EnemiesLeft() const;
    // The event lines since the last call.
    std::vector<std::string> TakeLines();
    const std::vector<std::string>& AllLines() const { return all_; }
    const std::string& error() const { return error_; }

private:
    void Line(std::string text);
    void OnDeath(BaseLifeObject& obj);
    void OnState(StandAloneState state);
    void DriveThePlayer();
    std::string NameOf(const BaseLifeObject* obj) const;
    int EnemiesLeftBut(const BaseLifeObject* dying) const;
    // "is destroyed by X", "falls out of the map" ...: what made the death.
    std::string CauseOf(const BaseLifeObject& obj) const;
    // What a win adds to the player's record of the level's stage.
    std::string Earned(bool gotCube) const;

    engine::World& world_;
    Options options_;
    TankNetWorkManager* manager_ = nullptr;
    std::string error_;
    std::string playerTree_ = kPlayerTree;
    bool started_ = false;
    bool inGame_ = false;
    double battleStart_ = 0;
    bool training_ = false;
    int playerDeaths_ = 0;
    int kills_ = 0;                 // deaths of the player's foes
    std::string playerDeathCause_;  // the last one, for the defeat line
    std::vector<std::string> pending_;
    std::vector<std::string> all_;
    std::vector<engine::Subscription> subs_;
    std::optional<StandAloneFlowHooks::ViewsOff> viewsOff_;  // while the scripted player plays
};

}  // namespace game

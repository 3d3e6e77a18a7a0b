#pragma once
// One stand-alone level played headless from start to its end, as the main
// job of the client and its benchmark play it: the battle network manager's
// server role plays the level scene, the enemies run their AI controller and
// the player's tank is driven by a behaviour-tree AI controller too (the
// scripted input, kept across revives). Without a revive view the level's
// default choice decides the revive offer.
//
// It keeps what the level did as plain English lines: the start, every kill
// (with who fired the last hit), the player's deaths and revives and the
// result. The battle is seeded and steps on the manual clock, so a seed
// gives the same lines on every run.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "match/game/NetGameController.h"

namespace engine {
class World;
}

namespace game {

class BaseLifeObject;
class TankNetWorkManager;

class StandAloneLevelRun {
public:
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

    engine::World& world_;
    Options options_;
    TankNetWorkManager* manager_ = nullptr;
    std::string error_;
    bool started_ = false;
    bool inGame_ = false;
    double battleStart_ = 0;
    int playerDeaths_ = 0;
    std::vector<std::string> pending_;
    std::vector<std::string> all_;
    std::vector<engine::Subscription> subs_;
};

}  // namespace game

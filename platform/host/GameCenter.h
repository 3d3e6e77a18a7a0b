#pragma once
// The desktop stand-in of the engine's Game Center interface: the local
// player's authentication, achievement progress and scores, and the two
// system views. Answers come on the main thread at the start of the next
// frame; tests script them and read what was called. Per world.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/World.h"

namespace host {

class GameCenter : public engine::WorldService {
public:
    struct LocalUser {
        bool authenticated = false;
        std::string userName;
        std::string id;
        bool underage = false;
    };

    explicit GameCenter(engine::World& world) : world_(world) {}
    static GameCenter& In(engine::World& world) { return world.Service<GameCenter>(); }
    static GameCenter& Current() { return engine::World::Current().Service<GameCenter>(); }

    // the game's side
    const LocalUser& localUser() const { return localUser_; }
    void Authenticate(std::function<void(bool success)> done);
    void ReportProgress(const std::string& achievementId, double progress, std::function<void(bool)> done);
    void ReportScore(long long score, const std::string& leaderboardId, std::function<void(bool)> done);
    void ShowAchievementsUI();
    void ShowLeaderboardUI();

    // scripted: the player an authentication signs in, or none
    bool authenticationSucceeds = false;
    LocalUser scriptedUser{true, "Player", "G:1", false};

    const std::vector<std::string>& calls() const { return calls_; }

private:
    void Answer(std::function<void(bool)> done, bool result);

    engine::World& world_;
    LocalUser localUser_;
    std::vector<std::string> calls_;
};

}  // namespace host

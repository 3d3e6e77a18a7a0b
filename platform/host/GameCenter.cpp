/*
 * Answers each request through one helper that posts the callback to the world, with the result
 * fixed at the time of the request. Reports succeed only once Authenticate has signed a player in.
 */
#include "host/GameCenter.h"

#include <utility>

namespace host {

void GameCenter::Answer(std::function<void(bool)> done, bool result) {
    world_.Post([&w = world_, done = std::move(done), result] {
        engine::WorldScope scope(w);
        if (done) done(result);
    });
}

void GameCenter::Authenticate(std::function<void(bool)> done) {
    calls_.push_back("Authenticate");
    // The player changes at once, before done is told. A failed attempt leaves an already
    // signed-in player in place.
    if (authenticationSucceeds) localUser_ = scriptedUser;
    Answer(std::move(done), authenticationSucceeds);
}

void GameCenter::ReportProgress(const std::string& achievementId, double, std::function<void(bool)> done) {
    calls_.push_back("ReportProgress:" + achievementId);
    Answer(std::move(done), localUser_.authenticated);
}

void GameCenter::ReportScore(long long, const std::string& leaderboardId, std::function<void(bool)> done) {
    calls_.push_back("ReportScore:" + leaderboardId);
    Answer(std::move(done), localUser_.authenticated);
}

void GameCenter::ShowAchievementsUI() { calls_.push_back("ShowAchievementsUI"); }

void GameCenter::ShowLeaderboardUI() { calls_.push_back("ShowLeaderboardUI"); }

}  // namespace host

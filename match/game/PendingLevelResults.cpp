/*
 * Keeps won levels in the player preferences until the server has answered for them. Add writes a
 * result before its first request, and Acknowledge removes it on a reply. After each login
 * SendAgain sends the oldest one, and its reply starts the next, so the list empties one request
 * at a time. A small per-world record holds the login subscription and the flag that prevents two
 * such chains at once.
 */
#include "match/game/PendingLevelResults.h"

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/app/OutsideJson.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "framework/core/DLoger.h"
#include "match/game/StandAloneFlowHooks.h"
#include "wire/connection/TNetworkManager.h"

namespace game {
namespace {

constexpr size_t kMaxKept = 256;  // more levels than any stage list has

struct LoginWatch {
    engine::Subscription login;
    bool sending = false;  // a resend is waiting for its reply
};
using LoginWatchOfWorld = engine::WorldLocal<LoginWatch, struct PendingLevelResultsTag>;

// Returns nothing for an entry that is malformed in any way. The JSON types are checked before the
// values are read, since reading a wrong type would throw.
std::optional<PendingLevelResults::Result> ResultOf(const nlohmann::json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const auto tank = entry.find("tank");
    const auto level = entry.find("level");
    const auto state = entry.find("state");
    if (tank == entry.end() || level == entry.end() || state == entry.end()) return std::nullopt;
    if (!tank->is_number_integer() || !level->is_number_integer() || !state->is_string()) return std::nullopt;
    const auto type = ParseTankType(std::to_string(tank->get<int64_t>()));
    const int64_t index = level->get<int64_t>();
    const std::string text = state->get<std::string>();
    // Accepts indexes 0 to 1000 and exactly one character, '2' or '3', the two passed states; a
    // locked or merely open level is never sent.
    if (!type || index < 0 || index > 1000 || text.size() != 1 || text[0] < '2' || text[0] > '3') return std::nullopt;
    return PendingLevelResults::Result{*type, static_cast<int>(index), text[0]};
}

void Store(const std::vector<PendingLevelResults::Result>& results) {
    // An empty list deletes the key, so All can return early without parsing anything.
    if (results.empty()) {
        engine::PlayerPrefs::DeleteKey(PendingLevelResults::kKey);
    } else {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& r : results)
            list.push_back(
                {{"tank", static_cast<int>(r.tankType)}, {"level", r.index}, {"state", std::string(1, r.state)}});
        engine::PlayerPrefs::SetString(PendingLevelResults::kKey, list.dump());
    }
    // Saved at once: the point of keeping it is to outlive a crash.
    engine::PlayerPrefs::Save();
}

}  // namespace

std::vector<PendingLevelResults::Result> PendingLevelResults::All() {
    std::vector<Result> results;
    if (!engine::PlayerPrefs::HasKey(kKey)) return results;
    const auto list = engine::ParseOutsideJson<nlohmann::json>(engine::PlayerPrefs::GetString(kKey));
    if (!list || !list->is_array()) {
        DLoger::LError("The kept level results are not a list; they are dropped");
        return results;
    }
    size_t dropped = 0;
    for (const auto& entry : *list) {
        // Entries past kMaxKept count as dropped too. They leave the saved list the next time
        // Store writes what All returned.
        if (const auto r = ResultOf(entry); r && results.size() < kMaxKept) results.push_back(*r);
        else ++dropped;
    }
    if (dropped) DLoger::LError(std::to_string(dropped) + " kept level results are malformed and left out");
    return results;
}

void PendingLevelResults::Add(const Result& result) {
    std::vector<Result> results = All();
    // One entry per level: a new result replaces the kept one and moves to the end of the queue.
    std::erase_if(results, [&](const Result& r) { return r.tankType == result.tankType && r.index == result.index; });
    results.push_back(result);
    Store(results);
}

void PendingLevelResults::Acknowledge(TankType tankType, int index) {
    std::vector<Result> results = All();
    const size_t before = results.size();
    std::erase_if(results, [&](const Result& r) { return r.tankType == tankType && r.index == index; });
    // Without a match nothing changed, and the preferences are not written again.
    if (results.size() != before) Store(results);
}

void PendingLevelResults::SendAgain(engine::World& world) {
    LoginWatch& watch = LoginWatchOfWorld::In(world);
    if (watch.sending) return;
    const std::vector<Result> results = All();
    if (results.empty()) return;
    const Result next = results.front();
    // Set before the request, because the reply may come while the request call is still running
    // and must find the flag set to clear it.
    watch.sending = true;
    engine::World* w = &world;
    // Makes the given world current for the request, whatever world the caller is in.
    engine::WorldScope scope(world);
    StandAloneFlowHooks::RequestFinishLevel(next.tankType, next.index, next.state,
                                            [w, next](const FinishLevelCallBack&) {
                                                // The order matters: the entry must be gone and the
                                                // flag clear before SendAgain. Otherwise it would
                                                // send the same front entry again, or return at
                                                // once. With three kept results, three requests
                                                // follow one another.
                                                Acknowledge(next.tankType, next.index);
                                                LoginWatchOfWorld::In(*w).sending = false;
                                                SendAgain(*w);
                                            });
}

void PendingLevelResults::SendAgainAtEachLogin(engine::World& world) {
    LoginWatch& watch = LoginWatchOfWorld::In(world);
    // Called after every win, but one subscription per world is enough; a second would start the
    // resend twice at each login.
    if (watch.login.active()) return;
    engine::World* w = &world;
    engine::WorldScope scope(world);
    watch.login = TNetworkManager::onLogin().Subscribe([w] {
        // A reply lost with the old connection never comes: start afresh.
        LoginWatchOfWorld::In(*w).sending = false;
        SendAgain(*w);
    });
}

}  // namespace game

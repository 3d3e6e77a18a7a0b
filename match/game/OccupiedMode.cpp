/*
 * Turns tank movements in the capture zone into team holding time, scores and the end of the
 * match. Zone events and deaths maintain one list of tanks per team, and UpdateMode reads both
 * lists each frame to choose the holder, add the frame's time and pass the scores to the game
 * controller. InitMode connects the zone and death events and zeroes the round. The short-lived
 * entries in itanks come from a separate subscription made in Start, and either a zone event or
 * their timer ends them.
 */
#include "match/game/OccupiedMode.h"

#include <algorithm>
#include <cmath>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseLifeObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "match/game/NetGameController.h"
#include "match/game/OccupiedPlace.h"

namespace game {
namespace {

constexpr int kFullScore = 100;

using Zone = std::vector<engine::Handle<NetTankBody>>;

bool InZone(const Zone& zone, const NetTankBody* tank) {
    return std::ranges::any_of(zone, [&](const engine::Handle<NetTankBody>& h) { return h.get() == tank; });
}
// Handles whose tank is gone are dropped on every call, whatever obj is. Passing null therefore
// removes the dead handles and nothing else, which is how UpdateMode uses it.
void Leave(Zone& zone, const BaseLifeObject* obj) {
    std::erase_if(zone, [&](const engine::Handle<NetTankBody>& h) { return !h || h.get() == obj; });
}

// The holding time as a whole percentage of the length that wins.
int Score(float held) { return static_cast<int>(held * 100 / Config::instance().occupiedTimeLength); }

}  // namespace

engine::Event<int>& OccupiedMode::onOccupiedTeamChanged() {
    return engine::WorldLocal<engine::Event<int>, struct OccupiedTeamChangedTag>::Current();
}

void OccupiedMode::SetCurrentOccupiedTeam(int team) {
    // UpdateMode calls this each frame; the early return keeps the event, and the network call
    // behind it, to real changes of holder.
    if (team == currentOccupiedTeam_) return;
    currentOccupiedTeam_ = team;
    onOccupiedTeamChanged().Invoke(team);
}

float OccupiedMode::GameDuration() { return Config::instance().occupiedGameTime; }

// The cast cuts off the fraction: 12.9 seconds in the zone score 12.
int OccupiedMode::PlayerScore(const BaseLifeObject& obj) { return static_cast<int>(obj.OccupiedTime()); }

bool OccupiedMode::InGame() const {
    const NetGameController* controller = GameCtrl();
    return controller && controller->State() == GameState::InGame;
}

void OccupiedMode::Start() {
    // Listening begins in Start, and InitMode does not clear itanks, so tanks added before the
    // round is initialised keep their entries.
    addSub_ = BaseLifeObject::onAddToLifeObjectPool(entity().world()).Subscribe([this](BaseLifeObject& obj) {
        auto* tank = dynamic_cast<NetTankBody*>(&obj);
        if (tank && (tank->tankType() == TankType::FireTank || tank->tankType() == TankType::SpaceTank))
            itanks.emplace_back(tank, kInvincibleEntryWindow);
    });
}

void OccupiedMode::OnDestroy() {
    // The handlers capture this, so they must be disconnected before the mode goes away.
    addSub_.Reset();
    enterSub_.Reset();
    deadSub_.Reset();
}

void OccupiedMode::InitMode() {
    enterSub_ = OccupiedPlace::onTankEnterOccupied().Subscribe(
        [this](NetTankBody& tank, bool enter) { OnTankEnterOccupied(tank, enter); });
    deadSub_ =
        BaseLifeObject::onLifeObjectDead(entity().world()).Subscribe([this](BaseLifeObject& obj) { OnDeath(obj); });
    occupiedA.clear();
    occupiedB.clear();
    aTeamOccupiedTime = 0;
    bTeamOccupiedTime = 0;
    TeamModeInit();
}

void OccupiedMode::OnTankEnterOccupied(NetTankBody& tank, bool enter) {
    // Entering and leaving are both ignored outside the running game, whereas OnDeath removes
    // tanks in any state.
    if (!InGame()) return;
    Zone& zone = tank.teamID() == 1 ? occupiedA : occupiedB;
    if (enter) {
        // The list sizes decide which team outnumbers the other, so a repeated enter event must
        // not count a tank twice.
        if (!InZone(zone, &tank)) zone.emplace_back(&tank);
    } else {
        Leave(zone, &tank);
    }
    // The first zone event for a listed tank, in or out, ends its invincibility and forgets it. A
    // tank whose window ran out has already been removed by UpdateMode and keeps whatever it has.
    const auto it = std::ranges::find_if(itanks, [&](const auto& e) { return e.first.get() == &tank; });
    if (it != itanks.end()) {
        tank.SetInvincible(0);
        itanks.erase(it);
    }
}

void OccupiedMode::OnDeath(BaseLifeObject& obj) { Leave(obj.teamID() == 1 ? occupiedA : occupiedB, &obj); }

void OccupiedMode::UpdateMode() {
    if (!InGame()) return;
    NetGameController* controller = GameCtrl();
    const float dt = engine::Time::deltaTime();
    // Destroyed tanks leave without a death (a disconnect).
    Leave(occupiedA, nullptr);
    Leave(occupiedB, nullptr);
    // Counted after the dead handles are gone; otherwise a vanished tank would still hold the zone
    // for its team.
    const size_t nA = occupiedA.size();
    const size_t nB = occupiedB.size();
    // Stays 0 when the zone is empty, when the numbers are equal, or when the larger team is not
    // behind on time.
    int holder = 0;
    if (nA == 0 && nB > 0) {
        bTeamOccupiedTime += dt;
        holder = 2;
    } else if (nA > 0 && nB == 0) {
        aTeamOccupiedTime += dt;
        // Example: A has two tanks and 30 s, B one tank and 40 s. A gains until it is no longer
        // behind, then neither side does and the holder becomes 0.
        holder = 1;
    } else if (nA > 0 && nB > 0) {
        // The outnumbering team gains only while it is behind on time.
        if (nB < nA && bTeamOccupiedTime > aTeamOccupiedTime) {
            aTeamOccupiedTime += dt;
            holder = 1;
        } else if (nA < nB && bTeamOccupiedTime < aTeamOccupiedTime) {
            bTeamOccupiedTime += dt;
            holder = 2;
        }
    }
    SetCurrentOccupiedTeam(holder);
    // Tanks earn personal time for being in the zone, even in frames where neither team gains. The
    // handles can be used unchecked because the dead ones were removed above.
    for (Zone* zone : {&occupiedA, &occupiedB})
        for (const auto& tank : *zone) tank->SetOccupiedTime(tank->OccupiedTime() + dt);
    // With an occupiedTimeLength of 200, 50 s held gives 25. Fractions are cut, so a score often
    // stays the same for many frames, and the controller's setters are called just when it
    // changes.
    const int a = Score(aTeamOccupiedTime);
    const int b = Score(bTeamOccupiedTime);
    if (controller->teamAScore() != a) controller->SetTeamAScore(a);
    if (controller->teamBScore() != b) controller->SetTeamBScore(b);
    if (a >= kFullScore || b >= kFullScore) controller->GameOver(GetTeamModeGameOverResult(a >= kFullScore ? 1 : 2));
    // The windows count down in game time, and only while the match is running, because of the
    // early return at the top.
    for (auto& entry : itanks) entry.second -= dt;
    std::erase_if(itanks, [](const auto& e) { return !e.first || e.second < 0; });
}

void OccupiedMode::TimeOverAndProcessBattleReport() {
    NetGameController* controller = GameCtrl();
    if (!controller) return;
    const int a = Score(aTeamOccupiedTime);
    const int b = Score(bTeamOccupiedTime);
    // Whole percentages are compared, not seconds: 50.2 and 50.9 percent both become 50, and the
    // result is a draw, 0.
    controller->GameOver(GetTeamModeGameOverResult(a > b ? 1 : a < b ? 2 : 0));
}

void RegisterOccupiedModeTypes() {
    BaseGamePlayMode::Fields(engine::ComponentRegistry::Register<OccupiedMode>("OccupiedMode"));
    BaseGamePlayMode::Fields(engine::ComponentRegistry::Register<OccupiedLaserMode>("OccupiedLaserMode"));
}

}  // namespace game

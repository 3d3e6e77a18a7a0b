#pragma once
// The capture-zone mode of online battles: two teams and one zone. A team
// gains holding time while it alone is in the zone, or while it outnumbers
// the other team there and is behind on time; its score is its holding time
// as a percentage of Config::occupiedTimeLength. The first to 100 wins at
// once, else the higher score at time over. Each tank scores its own whole
// seconds in the zone. Fire and Space tanks lose their spawn invincibility
// when they reach the zone within 5 s of appearing. OccupiedLaserMode is
// the same with every created tank an E4. Runs on the server role.
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "match/game/BaseTeamPlayMode.h"

namespace game {

class NetTankBody;

class OccupiedMode : public BaseTeamPlayMode {
public:
    static constexpr float kInvincibleEntryWindow = 5;  // seconds after appearing

    // The holding team's new value (0 none, 1 team A, 2 team B), of the current world.
    static engine::Event<int>& onOccupiedTeamChanged();

    int CurrentOccupiedTeam() const { return currentOccupiedTeam_; }
    void SetCurrentOccupiedTeam(int team);

    ScoreType GetScoreType() const override { return ScoreType::OccupiedTime; }
    GamePlayModeType ModeType() const override { return GamePlayModeType::Occupied; }
    float GameDuration() override;
    std::string InitModeString() override { return "GMIT_Init_Occupied"; }
    std::string InGameModeString() override { return "GMIT_In_Occupied"; }
    int PlayerScore(const BaseLifeObject& obj) override;

    void InitMode() override;
    void UpdateMode() override;
    void OnTankDead(BaseLifeObject&) override {}
    void TimeOverAndProcessBattleReport() override;

    // A tank entering (or leaving) the zone, from the zone's detector.
    void OnTankEnterOccupied(NetTankBody& tank, bool enter);

    void Start() override;
    void OnDestroy() override;

    std::vector<engine::Handle<NetTankBody>> occupiedA;  // team 1 in the zone
    std::vector<engine::Handle<NetTankBody>> occupiedB;  // every other team in the zone
    float aTeamOccupiedTime = 0;
    float bTeamOccupiedTime = 0;
    // Fire and Space tanks still within their entry window, seconds left.
    std::vector<std::pair<engine::Handle<NetTankBody>, float>> itanks;

private:
    void OnDeath(BaseLifeObject& obj);
    bool InGame() const;

    int currentOccupiedTeam_ = 0;
    engine::Subscription addSub_;
    engine::Subscription enterSub_;
    engine::Subscription deadSub_;
};

class OccupiedLaserMode : public OccupiedMode {
public:
    TankType CheckTankType(TankType) override { return TankType::E4; }
};

}  // namespace game

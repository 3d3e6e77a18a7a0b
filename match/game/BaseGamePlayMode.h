#pragma once
// The base of the match modes: what the game controller asks of the running
// mode. The concrete modes (free-for-all, team, capture zone, missions)
// override what they do; the base is a mode without rules or time limit.
#include <limits>
#include <string>
#include <vector>

#include "combat/life/ScoreType.h"
#include "data/tables/GamePlayModeType.h"
#include "vocab/TankType.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/BaseNetworkBehaviour.h"

namespace game {

class BaseLifeObject;
class NetGameController;

class BaseGamePlayMode : public BaseNetworkBehaviour {
public:
    // Set to the mode's score type when a mode wakes; of the current world
    // (one world is one running game), kept by the combat core, which reads it.
    static ScoreType& CurrentScoreType() { return game::CurrentScoreType(); }
    static NetGameController* GameCtrl();

    // settings (template data)
    bool limitTank = false;  // every tank the mode creates is of limitTankType
    TankType limitTankType = TankType::E1;
    std::vector<TankType> forbiddenTankTypes;  // replaced by E1; none when empty

    // The settings above, for the registration of a concrete mode.
    template <typename T>
    static engine::ComponentRegistry::Builder<T> Fields(engine::ComponentRegistry::Builder<T> b) {
        return b.Field("limitTank", &BaseGamePlayMode::limitTank)
            .Field("limitTankType", &BaseGamePlayMode::limitTankType)
            .Field("forbiddenTankTypes", &BaseGamePlayMode::forbiddenTankTypes);
    }

    // How kills and held time turn into a tank's score.
    virtual ScoreType GetScoreType() const { return ScoreType::KillCount; }

    virtual GamePlayModeType ModeType() const { return GamePlayModeType::ChaosFight; }
    virtual int GetTeamIDBySeatID(int) { return 0; }

    // the match, run on the server
    virtual void InitMode() {}
    virtual void UpdateMode() {}
    // Seconds of play; infinite for a mode without a time limit.
    virtual float GameDuration() { return std::numeric_limits<float>::infinity(); }
    // Computes the result and ends the match; nothing for a mode without a limit.
    virtual void TimeOverAndProcessBattleReport() {}
    virtual void OnTankDead(BaseLifeObject&) {}
    virtual bool IsTeamMode() const { return false; }

    // seats
    // Where the tank of a seat starts; the base spreads the six seats over
    // the middle of the map.
    virtual engine::Vector3 GetStartPosBySeatID(int seatID) { return DefaultStartPos(seatID); }
    // Which way the tank of a seat faces at its start; the base: the map's forward.
    virtual engine::Quaternion GetStartRotBySeatID(int) { return engine::Quaternion::identity; }
    static engine::Vector3 DefaultStartPos(int seatID) {
        return {150.0f + 6.0f * static_cast<float>(seatID), 1.0f, 150.0f};
    }
    // The team and start of a newly admitted tank; the team modes also seat
    // it in its team's pool.
    virtual void OnAddPlayerStartPosAndTeamID(BaseLifeObject& obj, int seatID, int& teamID, engine::Vector3& startPos);
    // The tank type the mode creates for a wanted one: limitTankType when
    // limited, else E1 for a forbidden type, else the type itself.
    virtual TankType CheckTankType(TankType tankType);

    // localization keys of the info text
    virtual std::string InitModeString() { return {}; }
    virtual std::string InGameModeString() { return {}; }

    void Awake() override;
};

}  // namespace game

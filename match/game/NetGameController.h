#pragma once
// The battle's game controller: one networked object per battle scene. On
// the peer with the server role it runs the match: starts a mode, counts the
// start countdown and the match time down, ends the match through the mode,
// sends the result to every client, drops the remote clients and rotates to
// the next online map. On every client it turns the synchronised state into
// open or closed input, the info text and the result view.
//
// One per world (one world is one running game); instance() reads the
// current world's.
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "combat/net/NetSimplePVPReport.h"
#include "data/tables/GamePlayModeType.h"
#include "data/tables/PVPBattleReport.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "match/game/PendingLevelResults.h"
#include "match/game/BaseGamePlayMode.h"
#include "match/game/LifeObjectArr.h"
#include "match/game/NetGameControllerBase.h"
#include "netcode/objects/RemoteCalls.h"

namespace netcode {
class NetworkConnection;
}

namespace engine {
class Entity;
class Transform;
}  // namespace engine

namespace game {

class BaseLifeObject;
class NetTankBody;

// The own state of a stand-alone level, beside the match state.
enum class StandAloneState : int32_t {
    Playing = 0,
    DelayingTryRevive = 1,
    GameOverVictory = 2,
    GameOverDefeated = 3,
};
std::string_view StandAloneStateName(StandAloneState state);

class NetGameController : public NetGameControllerBase {
public:
    static NetGameController* instance();

    // Map changes made by this game so far.
    static int& playTimes();

    // match state
    GameState State() const { return state_; }
    // Writes the synchronised state; a peer without a client role (the
    // stand-alone server) runs the state hook at once.
    void SetState(GameState state);
    int teamAScore() const { return teamAScore_; }
    int teamBScore() const { return teamBScore_; }
    void SetTeamAScore(int score);
    void SetTeamBScore(int score);

    // modes
    // The scene's mode; the first mode component in the scene when unset.
    BaseGamePlayMode* WantGamePlayMode();
    BaseGamePlayMode* CurrentPlayMode() const { return currentPlayMode_.get(); }
    engine::Handle<BaseGamePlayMode> wantGamePlayMode;

    // server only
    void StartGamePlayMode(BaseGamePlayMode* mode);
    void GameOver(const PVPBattleReport& report);
    void StartNextGame();
    void SetLastTime(float t);
    void SetPopUpTextLastTime(const std::string& key, float t);

    // The rows of the result view, one per player report in its order.
    static std::vector<NetSimplePVPReport> ResultRows(const PVPBattleReport& report);
    // The online map after map `current` of `mapCount` by the rates (chance
    // in tenths, by map number - 1; a map past the table is always taken).
    // `draw` gives a number 0 to 9. With no rate above 0 the maps are taken
    // in order, since the draw would never take one.
    template <typename Draw>
    static int NextOnlineMap(int current, int mapCount, const std::vector<int32_t>& rates, Draw&& draw);

    // events, of the current world
    static engine::Event<GameState>& onGameStateChanged();
    // The online result, as the client receives it (mode, team scores, rows).
    static engine::Event<GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>&>& onShowGameResult();
    // The remaining time and the pop-up text for the head-up display, as a
    // client receives them (an infinite time is not passed on).
    static engine::Event<float>& onSetLastTime();
    static engine::Event<const std::string&, float>& onSetPopUpText();
    // A team score's new value, on every peer with a client role when the
    // synchronised score arrives, and where the server sets it with no client.
    static engine::Event<int>& onTeamAScoreChanged();
    static engine::Event<int>& onTeamBScoreChanged();

    // On every change of the match state and when a client initialises:
    // tank and turret input is open exactly while the match is in play.
    static void SetControllerGates(GameState state);

    // Server only: tells the connection that owns the dead life object it
    // revives in Config::PVP_REVIVE_INTERVAL seconds, reliably. Nothing for
    // an object no connection owns (an AI tank).
    static void SendReviveInfoToClient(const netcode::NetworkBehaviour& lifeObject);

    // Server only: the revived or changed tank takes the old one's place in
    // the match (identity, side, score, held time, seat, kills, the player's
    // login, battle data and report, the selected shell, an AI's level),
    // then its properties are set and published.
    static void ReplacePlayer(NetTankBody& oldTank, NetTankBody& newTank);

    // The match's player and AI life objects, of the current world (one
    // world is one running game); the lists are the combat core's
    // MatchEntityPools, which the buff actions walk.
    static std::vector<engine::Handle<BaseLifeObject>>& playersEntityPool();
    static std::vector<engine::Handle<BaseLifeObject>>& aiEntityPool();
    // The three seats of team 1 (A) and of team 2 (B) in team modes.
    static LifeObjectArr& teamAEntityPool();
    static LifeObjectArr& teamBEntityPool();
    // Takes the object out of both lists and both team pools.
    static void RemoveEntityFromPool(const BaseLifeObject& obj);
    // Puts the new object where the old one was, in every pool.
    static void ReplaceEntityFromPool(const BaseLifeObject& oldObj, BaseLifeObject& newObj);

    // Server only: a fresh tank of `type` at startPos, facing `rotation`, for
    // team `teamID` takes the old one's place (fields, pools, the owner's
    // player object); the old one is destroyed. None when the type has no template.
    NetTankBody* ReplacePlayer(NetTankBody& oldTank, TankType type, const engine::Vector3& startPos, int teamID,
                               const engine::Quaternion& rotation = engine::Quaternion::identity);
    // Server only: the same tank type (as the mode allows) and team at pos.
    NetTankBody* ReplaceTankAtPos(NetTankBody& oldTank, const engine::Vector3& pos,
                                  const engine::Quaternion& rotation = engine::Quaternion::identity);
    // Server only: the oldest dead object of the queue comes back at its seat.
    void ReviveTank();
    size_t reviveQueueLength() const { return reviveQueue_.size(); }

    // The reports of the players whose connection was lost during this
    // match, as they stood then: the result keeps a row for each.
    const std::vector<PVPPlayerBattleReport>& leavers() const { return leavers_; }

    // events, of the current world
    // The seat of a player whose connection was lost, as it leaves the pool.
    static engine::Event<int>& onSeatPlayerQuit();
    static engine::Event<NetTankBody*>& onPlayerTankAddOrReplaceIntoPlayerEntityPool();

    // stand-alone levels (the phone's server role, no client)
    // The level's own state: Playing when the scene starts.
    StandAloneState StandAloneGameState() const { return standAloneState_; }
    // A revive is under way, between the choice and the new tank.
    bool reviving = false;
    // Revives the default choice grants when no revive view is registered
    // (a headless run): one, then the next death ends the level.
    int defaultFreeRevives = 1;
    static constexpr float kReviveOfferDelay = 1.2f;  // real seconds after the death
    static constexpr float kReviveDelay = 0.5f;       // game seconds after the choice
    static constexpr float kReviveRayHeight = 40;
    static constexpr float kReviveRayLength = 100;
    static constexpr float kReviveLift = 5;
    // Offers a revive 1.2 s of real time later, with time stopped.
    void TryReviveStandAlone();
    // What happens to a revive offer nobody is there to answer: one of
    // defaultFreeRevives, else the defeat.
    void DefaultReviveChoice();
    // Ends the level; a win is kept on the device, reported (message 1420)
    // and its result shown when the reply comes.
    void GameOverStandAlone(bool win, bool gotCube);
    // A user-driven request's waiting view fails 1 s + 6 s after the request;
    // the finish request gives up as late, in real seconds (time is stopped).
    static constexpr float kFinishLevelGiveUp = 7.0f;
    // Sends the won level's report again after a give-up.
    void RetryFinishLevel();
    bool finishLevelReplied() const { return finishReplied_; }
    // Replaces the player's tank at the revive point half a second later;
    // ignored while a revive is under way.
    void ReviveStandAlone();
    void PauseStandAlone();
    void ResumeStandAlone();
    void RestartStandAloneLevel();
    void StartNextStandAloneLevel();
    void QuitStandAlone(const std::string& sceneName);
    // A tank of `type` at the pose, under `parent`, spawned on the server
    // with no owner; none when the type has no template.
    engine::Entity* CreateTank_StandAlone(const engine::Vector3& position, const engine::Quaternion& rotation,
                                          TankType type, engine::Transform* parent);
    // events, of the current world
    static engine::Event<StandAloneState>& onStandAloneStateChanged();
    // The player's new tank after a stand-alone revive.
    static engine::Event<NetTankBody&>& onStandAloneRevived();

    // client calls
    void RpcShowGameResultView(int mode, int teamAScore, int teamBScore,
                               const std::optional<std::vector<NetSimplePVPReport>>& rows);
    void RpcSetLastTime(float t);
    void RpcSetPopUpTextLastTime(const std::string& key, float t);
    void UserCode_RpcShowGameResultView(int mode, int teamAScore, int teamBScore,
                                        std::optional<std::vector<NetSimplePVPReport>> rows);
    void UserCode_RpcSetLastTime(float t);
    void UserCode_RpcSetPopUpTextLastTime(std::string key, float t);

    // synchronised state: state bit 1, teamAScore bit 2, teamBScore bit 4;
    // the full state ends with the countdown
    static constexpr uint64_t kStateBit = 1;
    static constexpr uint64_t kTeamAScoreBit = 2;
    static constexpr uint64_t kTeamBScoreBit = 4;
    bool OnSerialize(netcode::NetworkWriter& writer, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& reader, bool initialState) override;

    void Awake() override;
    void OnDestroy() override;
    void OnStartServer() override;
    void Update() override;

private:
    void OnLifeObjectDead(BaseLifeObject& obj);
    void OnServerDisconnect(netcode::NetworkConnection& connection);
    void StateHook(GameState state);
    void InitFinished();
    void DisconnectRemoteClients();
    void SetStandAloneState(StandAloneState state);
    void DelayedRevive(engine::Vector3 point, std::optional<engine::Quaternion> rotation, TankType type);
    void SendFinishLevel();
    void FinishLevelGivenUp(int attempt);

    GameState state_ = GameState::Idle;
    StandAloneState standAloneState_ = StandAloneState::Playing;
    // the won level's report: what was won, and which request is awaited
    std::optional<PendingLevelResults::Result> finishing_;
    int finishAttempt_ = 0;
    bool finishReplied_ = false;
    int teamAScore_ = 0;
    int teamBScore_ = 0;
    engine::Handle<BaseGamePlayMode> currentPlayMode_;
    std::deque<engine::Handle<BaseLifeObject>> reviveQueue_;
    std::vector<PVPPlayerBattleReport> leavers_;
    engine::Subscription deadSub_;
    engine::Subscription serverDisconnectSub_;
};

template <typename Draw>
int NetGameController::NextOnlineMap(int current, int mapCount, const std::vector<int32_t>& rates, Draw&& draw) {
    if (mapCount <= 0) return 1;
    const auto following = [mapCount](int n) { return n + 1 <= mapCount ? n + 1 : 1; };
    bool anyChance = false;
    for (int i = 0; i < mapCount; ++i)
        if (i >= static_cast<int>(rates.size()) || rates[i] > 0) anyChance = true;
    if (!anyChance) return following(current);
    int n = current;
    for (;;) {
        const int next = following(n);
        if (static_cast<int>(rates.size()) < next) return next;
        if (draw() < rates[next - 1]) return next;
        n = next;
    }
}

}  // namespace game

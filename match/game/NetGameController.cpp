/*
 * Drives a match from countdown to the next map and keeps its seats. StartGamePlayMode enters
 * Init, Update runs the countdown into InGame, and GameOver takes the finished report, shows it
 * and moves on. The server changes state and scores as sync variables; clients read them in
 * OnDeserialize and raise the same events. A death queues the tank for revival, which builds a new
 * object and puts it into the pool places of the old one. Pools, events and the map counter belong
 * to the world, not to this object.
 */
#include "match/game/NetGameController.h"

#include "match/game/NetFightServerMatchModule.h"

#include <cmath>
#include <limits>

#include "combat/bodies/NetTankBody.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/BattleRandom.h"
#include "combat/life/MatchEntityPools.h"
#include "combat/life/TankPropertySetter.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkIdentity.h"
#include "combat/net/NetFrameInfo.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/Config.h"
#include "framework/core/TankBaseSceneController.h"
#include "match/game/BaseGamePlayMode.h"
#include "match/map/CubeBonus.h"
#include "match/map/ReviveRegion.h"
#include "match/network/LocalHostAdmission.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/roles/NetworkServer.h"
#include "netcode/transport/NetworkConnection.h"

namespace game {
namespace {

// The class and method names must match those given to RegisterRpc at the end, since they tie a
// sent call to its handler.
const netcode::RemoteCallId kRpcShowGameResultView =
    netcode::RemoteCalls::IdOf("NetGameController", "RpcShowGameResultView");
const netcode::RemoteCallId kRpcSetLastTime = netcode::RemoteCalls::IdOf("NetGameController", "RpcSetLastTime");
const netcode::RemoteCallId kRpcSetPopUpTextLastTime =
    netcode::RemoteCalls::IdOf("NetGameController", "RpcSetPopUpTextLastTime");

// Kept by the world, so the count goes on when a scene change replaces the controller.
struct MatchClock {
    int playTimes = 0;
};
using ControllerOfWorld = engine::WorldLocal<engine::Handle<NetGameController>>;
using ClockOfWorld = engine::WorldLocal<MatchClock>;

constexpr int kTeamSeats = 3;
struct TeamPools {
    LifeObjectArr a{kTeamSeats};
    LifeObjectArr b{kTeamSeats};
};
using TeamPoolsOfWorld = engine::WorldLocal<TeamPools>;

// The connection that owns the object's network identity, if any.
netcode::NetworkConnection* OwnerOf(const BaseLifeObject& obj) {
    const netcode::NetworkIdentity* identity = obj.identity();
    return identity ? identity->connectionToClient() : nullptr;
}

constexpr float kStartCountDown = 3;
constexpr float kDisconnectDelay = 1;  // real seconds after the result
constexpr float kQuitDelay = 2;
constexpr int kMapChangesPerMap = 4;

bool ServerActive(const char* step) { return netcode::CheckServerActive(step); }

// Whether this world's server role runs, without the warning.
bool ServerRunning(engine::World& world) {
    auto* server = world.FindService<netcode::NetworkServer>();
    return server && server->active();
}

}  // namespace

NetGameController* NetGameController::instance() {
    auto* controller = ControllerOfWorld::CurrentOrNull();
    return controller ? controller->get() : nullptr;
}

int& NetGameController::playTimes() { return ClockOfWorld::Current().playTimes; }

// The tag types in these accessors keep events of the same signature apart: both team scores, for
// one, are an Event<int>, and without tags they would share one event.
engine::Event<GameState>& NetGameController::onGameStateChanged() {
    return engine::WorldLocal<engine::Event<GameState>, struct GameStateChangedTag>::Current();
}
engine::Event<GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>&>&
NetGameController::onShowGameResult() {
    return engine::WorldLocal<engine::Event<GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>&>,
                              struct ShowGameResultTag>::Current();
}
engine::Event<float>& NetGameController::onSetLastTime() {
    return engine::WorldLocal<engine::Event<float>, struct SetLastTimeTag>::Current();
}
engine::Event<const std::string&, float>& NetGameController::onSetPopUpText() {
    return engine::WorldLocal<engine::Event<const std::string&, float>, struct SetPopUpTextTag>::Current();
}

engine::Event<int>& NetGameController::onTeamAScoreChanged() {
    return engine::WorldLocal<engine::Event<int>, struct TeamAScoreChangedTag>::Current();
}
engine::Event<int>& NetGameController::onTeamBScoreChanged() {
    return engine::WorldLocal<engine::Event<int>, struct TeamBScoreChangedTag>::Current();
}

// Reads the current world, so code that runs outside a world's update needs a WorldScope first.
// The AI pool and the team pools below work the same way.
std::vector<engine::Handle<BaseLifeObject>>& NetGameController::playersEntityPool() {
    return MatchEntityPools::In(engine::World::Current()).players;
}

std::vector<engine::Handle<BaseLifeObject>>& NetGameController::aiEntityPool() {
    return MatchEntityPools::In(engine::World::Current()).ai;
}

LifeObjectArr& NetGameController::teamAEntityPool() { return TeamPoolsOfWorld::Current().a; }
LifeObjectArr& NetGameController::teamBEntityPool() { return TeamPoolsOfWorld::Current().b; }

engine::Event<int>& NetGameController::onSeatPlayerQuit() {
    return engine::WorldLocal<engine::Event<int>, struct SeatPlayerQuitTag>::Current();
}
engine::Event<NetTankBody*>& NetGameController::onPlayerTankAddOrReplaceIntoPlayerEntityPool() {
    return engine::WorldLocal<engine::Event<NetTankBody*>, struct PlayerPoolReplaceTag>::Current();
}

// ---------------------------------------------------------------- lifecycle

void NetGameController::Awake() {
    ControllerOfWorld::In(entity().world()) = this;
    if (const auto& log = DLog()) log->L("NetworkInstance setted");
    // The pools outlive a scene, so tanks of the previous match would otherwise still hold places
    // here.
    auto& pools = MatchEntityPools::In(entity().world());
    pools.players.clear();
    pools.ai.clear();
    TeamPoolsOfWorld::In(entity().world()) = TeamPools{};
    // A level starts without a checkpoint and without the bonus cube; the
    // world keeps them across scenes otherwise.
    engine::WorldScope scope(entity().world());
    // These two calls take no world, hence the scope set just above.
    ReviveRegion::ClearCurrentRegion();
    CubeBonus::gotCubeBonus() = false;
}

void NetGameController::OnDestroy() {
    auto& controller = ControllerOfWorld::In(entity().world());
    // The next scene's controller may already have registered itself, and its entry must not be
    // wiped.
    if (controller.get() == this) controller = nullptr;
    deadSub_.Reset();
    serverDisconnectSub_.Reset();
}

void NetGameController::OnStartServer() {
    // Both subscriptions are made in the server's start, so a pure client neither queues revivals
    // nor clears seats.
    serverDisconnectSub_ = TankNetWorkManager::onServerDisconnet().Subscribe(
        [this](netcode::NetworkConnection& connection) { OnServerDisconnect(connection); });
    deadSub_ = BaseLifeObject::onLifeObjectDead(entity().world()).Subscribe([this](BaseLifeObject& obj) {
        OnLifeObjectDead(obj);
    });
    // Announces Idle to listeners without changing state_; the gates then follow state_ itself.
    onGameStateChanged().Invoke(GameState::Idle);
    SetControllerGates(state_);
}

// ---------------------------------------------------------------- state

void NetGameController::SetControllerGates(GameState state) {
    // Both controller triggers are on in InGame alone, so they are off during the countdown and
    // after the result.
    const bool inGame = state == GameState::InGame;
    BaseTankController::tankControllerTrigger() = inGame;
    BaseTurretController::turretControllerTrigger() = inGame;
}

// Shared by the server's SetState and the client's OnDeserialize. The gates change first, so
// listeners of the event find them already set.
void NetGameController::StateHook(GameState state) {
    SetControllerGates(state);
    onGameStateChanged().Invoke(state);
}

void NetGameController::SetState(GameState state) {
    // A false result ends the call without an event. With no active client StateHook is called by
    // hand below; with one it is left to the hook passed here, so the event is not raised a second
    // time.
    if (!SetSyncVarWithHook(state_, state, kStateBit, [this](GameState, GameState now) { StateHook(now); })) return;
    if (!netcode::NetworkManager::singleton() || !netcode::NetworkManager::singleton()->isClientActive())
        StateHook(state);
}

void NetGameController::SetTeamAScore(int score) {
    // The hook ignores its first argument, so the direct call below may pass the new score twice.
    // Who calls it is decided as in SetState.
    const auto hook = [](int, int now) { onTeamAScoreChanged().Invoke(now); };
    if (!SetSyncVarWithHook(teamAScore_, score, kTeamAScoreBit, hook)) return;
    if (!netcode::NetworkManager::singleton() || !netcode::NetworkManager::singleton()->isClientActive())
        hook(score, score);
}
void NetGameController::SetTeamBScore(int score) {
    const auto hook = [](int, int now) { onTeamBScoreChanged().Invoke(now); };
    if (!SetSyncVarWithHook(teamBScore_, score, kTeamBScoreBit, hook)) return;
    if (!netcode::NetworkManager::singleton() || !netcode::NetworkManager::singleton()->isClientActive())
        hook(score, score);
}

BaseGamePlayMode* NetGameController::WantGamePlayMode() {
    // Searched on first use and then remembered. The first root entity with a mode in it wins, and
    // a handle that has become empty starts the search again.
    if (!wantGamePlayMode) {
        for (engine::Entity* root : entity().world().RootEntities())
            if (auto* mode = root->GetComponentInChildren<BaseGamePlayMode>(true)) {
                wantGamePlayMode = mode;
                break;
            }
    }
    return wantGamePlayMode.get();
}

// ---------------------------------------------------------------- the match

void NetGameController::StartGamePlayMode(BaseGamePlayMode* mode) {
    if (!ServerActive("void NetGameController::StartGamePlayMode(BaseGamePlayMode)")) return;
    currentPlayMode_ = mode;
    // Init comes before InitMode, so the control gates are already shut while the mode sets up its
    // tanks.
    SetState(GameState::Init);
    // With 0 the first Update that sees time pass brings the countdown below zero and enters
    // InGame at once.
    countDown() = TankBaseSceneController::IsSceneType({TankSceneType::ShowSkill}) ? 0 : kStartCountDown;
    if (countDown() > 0) {
        SetLastTime(countDown());
        SetPopUpTextLastTime("GMIT_WillStart", countDown());
    }
    // Scores are cleared before InitMode, so a mode that sets scores of its own there keeps them.
    SetTeamAScore(0);
    SetTeamBScore(0);
    if (mode) mode->InitMode();
}

void NetGameController::Update() {
    // The server alone counts down. Clients get the time left through RpcSetLastTime or, when they
    // join, through the first sync.
    if (!ServerRunning(entity().world())) return;
    if (state_ != GameState::GameOver) {
        countDown() -= engine::Time::deltaTime();
        // Zero itself does not end the countdown: 3 seconds at 0.5 a frame reach 0 on the sixth
        // Update and pass it on the seventh.
        if (countDown() < 0) {
            if (state_ == GameState::InGame) {
                // The countdown is not reset here, so this is called again on the next Update
                // unless the mode has changed the state or the countdown.
                if (auto* mode = CurrentPlayMode()) mode->TimeOverAndProcessBattleReport();
            } else if (state_ == GameState::Init) {
                InitFinished();
            }
        }
    }
    // Runs in GameOver too, so a mode must check the state itself if it should rest then.
    if (auto* mode = CurrentPlayMode()) mode->UpdateMode();
}

void NetGameController::InitFinished() {
    auto* mode = CurrentPlayMode();
    // Without a mode the match has no end: infinity less any frame time is still infinity and does
    // not fall below zero. The new duration is stored before the state changes, so listeners of
    // InGame see it rather than the spent countdown.
    countDown() = mode ? mode->GameDuration() : std::numeric_limits<float>::infinity();
    SetState(GameState::InGame);
    SetLastTime(countDown());
}

void NetGameController::SetLastTime(float t) {
    if (!ServerActive("void NetGameController::SetLastTime(Single)")) return;
    RpcSetLastTime(t);
}

void NetGameController::SetPopUpTextLastTime(const std::string& key, float t) {
    if (!ServerActive("void NetGameController::SetPopUpTextLastTime(String,Single)")) return;
    // A stand-alone level has no client to call: its own display shows it.
    if (TankBaseSceneController::IsSceneType({TankSceneType::GameStandAlone})) onSetPopUpText().Invoke(key, t);
    else RpcSetPopUpTextLastTime(key, t);
}

// Flattens the reports into rows for the clients, in the order of the report, with the tank and
// shell types as plain integers.
std::vector<NetSimplePVPReport> NetGameController::ResultRows(const PVPBattleReport& report) {
    std::vector<NetSimplePVPReport> rows;
    rows.reserve(report.playerReports.size());
    for (const PVPPlayerBattleReport& p : report.playerReports) {
        NetSimplePVPReport row;
        row.id = p.id;
        row.nickname = p.nickname;
        row.result = p.result;
        row.tank_type = static_cast<int32_t>(p.tank_type);
        row.shell_type = static_cast<int32_t>(p.shell_type);
        row.team_id = p.team_id;
        row.score = p.score;
        row.mvp = p.mvp;
        // Every report reaching game over is settled; an unsettled one shows
        // no reward rather than stopping the result.
        if (p.settle) {
            row.coin = p.settle->coin;
            row.exp = p.settle->exp;
            row.honor = p.settle->honor;
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

void NetGameController::GameOver(const PVPBattleReport& report) {
    if (!ServerActive("void NetGameController::GameOver(PVPBattleReport)")) return;
    // From here Update leaves the countdown alone and new deaths queue no revival.
    SetState(GameState::GameOver);
    RpcShowGameResultView(static_cast<int>(report.mode), report.teamAScore, report.teamBScore, ResultRows(report));
    // The delay gives the result time to reach remote clients before they are cut off, and counts
    // real time so that a changed time scale cannot hold it up.
    DelayRealTimeAction(kDisconnectDelay, [this] {
        // Clients are let go before the map change, so they are not taken along into the next
        // scene.
        DisconnectRemoteClients();
        StartNextGame();
    });
}

void NetGameController::DisconnectRemoteClients() {
    auto* server = entity().world().FindService<netcode::NetworkServer>();
    if (!server) return;
    // Copied first: a disconnect may take the connection out of the table.
    std::vector<netcode::NetworkConnection*> remote;
    // Connection 0 is the host's own client, which stays for the next game.
    for (const auto& [id, connection] : server->connections())
        if (id != 0) remote.push_back(connection.get());
    for (netcode::NetworkConnection* connection : remote) connection->Disconnect();
}

void NetGameController::StartNextGame() {
    if (!ServerActive("void NetGameController::StartNextGame()")) return;
    const std::string simple = TankBaseSceneController::GetCurrentSceneNameSimple();
    int current = 0;
    try {
        // Takes the leading digits as the map number. It throws for a name that has none and for a
        // number too large for an int, and both are caught below.
        current = std::stoi(simple);
    } catch (const std::exception&) {
        current = 0;  // not an online map: the rotation starts at the first
    }
    const int mapCount = static_cast<int>(TankBaseSceneController::OnlineScenes().size());
    const std::vector<int32_t>& rates = Tables::In(entity().world()).DefaultConfig().pvp_map_rate;
    // The lambda draws a digit from 0 to 9: a value of 0.37 gives 3, and a value of exactly 1
    // would wrap to 0 instead of giving 10.
    const int next =
        NextOnlineMap(current, mapCount, rates, [] { return static_cast<int>(BattleRandom::value() * 10) % 10; });
    // With 5 maps the limit is 20. Calls that find a count of 0 to 20 change the map, and the one
    // that finds 21 quits the application instead.
    if (playTimes() > kMapChangesPerMap * mapCount) {
        DelayAction(kQuitDelay, [] { engine::Application::Quit(); });
        return;
    }
    if (auto* manager = TankNetWorkManager::SharedManager())
        manager->ServerChangeScene("Game_OL_" + std::to_string(next));
    ++playTimes();
}

// ---------------------------------------------------------------- client calls

void NetGameController::RpcShowGameResultView(int mode, int teamAScore, int teamBScore,
                                              const std::optional<std::vector<NetSimplePVPReport>>& rows) {
    // The arguments go out in the order in which UserCode_RpcShowGameResultView takes them, so the
    // two must change together. The same holds for the two calls below.
    SendRpc(kRpcShowGameResultView, netcode::Channels::Reliable, mode, teamAScore, teamBScore, rows);
}
void NetGameController::RpcSetLastTime(float t) { SendRpc(kRpcSetLastTime, netcode::Channels::Reliable, t); }
void NetGameController::RpcSetPopUpTextLastTime(const std::string& key, float t) {
    SendRpc(kRpcSetPopUpTextLastTime, netcode::Channels::Reliable, key, t);
}

void NetGameController::UserCode_RpcShowGameResultView(int mode, int teamAScore, int teamBScore,
                                                       std::optional<std::vector<NetSimplePVPReport>> rows) {
    // Gives the event a list to refer to when none was sent; listeners then see an empty result.
    static const std::vector<NetSimplePVPReport> kNoRows;
    onShowGameResult().Invoke(static_cast<GamePlayModeType>(mode), teamAScore, teamBScore, rows ? *rows : kNoRows);
}
void NetGameController::UserCode_RpcSetLastTime(float t) {
    // Infinity stands for a match without a time limit, for which listeners are told nothing.
    if (!std::isinf(t)) onSetLastTime().Invoke(t);
}
void NetGameController::UserCode_RpcSetPopUpTextLastTime(std::string key, float t) { onSetPopUpText().Invoke(key, t); }

// ---------------------------------------------------------------- sync

bool NetGameController::OnSerialize(netcode::NetworkWriter& writer, bool initialState) {
    // The base class writes first and must also read first in OnDeserialize. From there on both
    // methods must keep the same order of fields.
    bool wrote = BaseNetworkBehaviour::OnSerialize(writer, initialState);
    if (initialState) {
        writer.WriteInt(static_cast<int32_t>(state_));
        writer.WriteInt(teamAScore_);
        writer.WriteInt(teamBScore_);
        // A client that joins late missed the earlier RpcSetLastTime, so the first sync carries
        // the time left. Later syncs leave it out.
        writer.WriteFloat(countDown());
        return true;
    }
    const uint64_t bits = syncVarDirtyBits();
    // The mask goes out even when it is 0, because the reader takes it unconditionally. If just
    // team A scored, the mask with that one bit is followed by a single integer.
    writer.WriteULong(bits);
    if (bits & kStateBit) writer.WriteInt(static_cast<int32_t>(state_));
    if (bits & kTeamAScoreBit) writer.WriteInt(teamAScore_);
    if (bits & kTeamBScoreBit) writer.WriteInt(teamBScore_);
    return wrote || bits != 0;
}

void NetGameController::OnDeserialize(netcode::NetworkReader& reader, bool initialState) {
    BaseNetworkBehaviour::OnDeserialize(reader, initialState);
    // The first sync has no mask, so all three fields are taken as present.
    uint64_t bits = kStateBit | kTeamAScoreBit | kTeamBScoreBit;
    if (!initialState) bits = reader.ReadULong();
    if (bits & kStateBit) {
        const auto state = static_cast<GameState>(reader.ReadInt());
        // Stored directly and not through SetState, which is the server's way in; the hook
        // therefore has to be called by hand, after the value is in place.
        state_ = state;
        StateHook(state);
    }
    if (bits & kTeamAScoreBit) {
        teamAScore_ = reader.ReadInt();
        onTeamAScoreChanged().Invoke(teamAScore_);
    }
    if (bits & kTeamBScoreBit) {
        teamBScore_ = reader.ReadInt();
        onTeamBScoreChanged().Invoke(teamBScore_);
    }
    if (initialState) {
        // Read even when it turns out infinite, since the writer put it there and the reader has
        // to move past it.
        const float remaining = reader.ReadFloat();
        if (!std::isinf(remaining)) onSetLastTime().Invoke(remaining);
    }
}

// ---------------------------------------------------------------- seats

void NetGameController::RemoveEntityFromPool(const BaseLifeObject& obj) {
    // The two lists close up when an entry goes, while the team pools keep an empty seat in its
    // place.
    for (auto* pool : {&playersEntityPool(), &aiEntityPool()})
        std::erase_if(*pool, [&](const engine::Handle<BaseLifeObject>& h) { return h.get() == &obj; });
    teamAEntityPool().Remove(&obj);
    teamBEntityPool().Remove(&obj);
}

void NetGameController::ReplaceEntityFromPool(const BaseLifeObject& oldObj, BaseLifeObject& newObj) {
    for (auto& entry : playersEntityPool())
        if (entry.get() == &oldObj) {
            // Written into the same place, so the player keeps the position that the order of the
            // match reports follows.
            entry = &newObj;
            // The argument is null when the newcomer is not a NetTankBody, so listeners have to
            // allow for that.
            onPlayerTankAddOrReplaceIntoPlayerEntityPool().Invoke(dynamic_cast<NetTankBody*>(&newObj));
            break;
        }
    for (auto& entry : aiEntityPool())
        if (entry.get() == &oldObj) {
            entry = &newObj;
            break;
        }
    // The newcomer takes over the exact seat, which keeps the other seats' numbers unchanged.
    for (LifeObjectArr* team : {&teamAEntityPool(), &teamBEntityPool()})
        if (const int i = team->IndexOf(&oldObj); i >= 0) team->Set(i, &newObj);
}

void NetGameController::OnLifeObjectDead(BaseLifeObject& obj) {
    // Deaths in scenes that are not online are left to other listeners and start no revival here.
    if (TankBaseSceneController::GetGameSceneType() != GameSceneType::OnLine) return;
    if (state_ != GameState::Init && state_ != GameState::InGame) return;
    // The mode hears of the death while the fallen tank is still in its pools.
    if (auto* mode = CurrentPlayMode()) mode->OnTankDead(obj);
    // One entry and one timer per death, all with the same delay, so the oldest entry belongs to
    // the timer that fires first. Deaths at seconds 10 and 12 come back in that order, 2 seconds
    // apart.
    reviveQueue_.push_back(&obj);
    DelayAction(static_cast<float>(Config::PVP_REVIVE_INTERVAL), [this] { ReviveTank(); });
    if (obj.controledByPlayer()) SendReviveInfoToClient(obj);
}

void NetGameController::ReviveTank() {
    if (!ServerActive("void NetGameController::ReviveTank()")) return;
    if (reviveQueue_.empty()) return;
    const engine::Handle<BaseLifeObject> dead = reviveQueue_.front();
    // Taken off before the checks, so a tank that no longer exists still uses up its own timer and
    // the later entries stay in step.
    reviveQueue_.pop_front();
    // Empty when the tank was destroyed during the wait; there is then nothing left to copy from
    // and no revival.
    auto* tank = dynamic_cast<NetTankBody*>(dead.get());
    if (!tank) return;
    BaseGamePlayMode* mode = CurrentPlayMode();
    const engine::Vector3 pos =
        mode ? mode->GetStartPosBySeatID(tank->seatID()) : BaseGamePlayMode::DefaultStartPos(tank->seatID());
    ReplaceTankAtPos(*tank, pos, mode ? mode->GetStartRotBySeatID(tank->seatID()) : engine::Quaternion::identity);
}

NetTankBody* NetGameController::ReplaceTankAtPos(NetTankBody& oldTank, const engine::Vector3& pos,
                                                 const engine::Quaternion& rotation) {
    if (!ServerActive("void NetGameController::ReplaceTankAtPos(BaseLifeObject,Vector3)")) return nullptr;
    TankType type = oldTank.tankType();
    // The mode has the last word on the type, so a tank may come back as another one than it fell
    // as.
    if (auto* mode = CurrentPlayMode()) type = mode->CheckTankType(type);
    return ReplacePlayer(oldTank, type, pos, oldTank.teamID(), rotation);
}

NetTankBody* NetGameController::ReplacePlayer(NetTankBody& oldTank, TankType type, const engine::Vector3& startPos,
                                              int teamID, const engine::Quaternion& rotation) {
    if (!ServerActive("void NetGameController::ReplacePlayer(BaseLifeObject,TankType,Vector3,Int32,BaseLifeObject&)"))
        return nullptr;
    // Read now, because the connection hangs on the old tank's identity and that tank is destroyed
    // further down.
    netcode::NetworkConnection* owner = OwnerOf(oldTank);
    const engine::EntityTemplate* tmpl = LocalHostAdmission::TankTemplate(type);
    if (!tmpl) {
        DLoger::LError("No tank template to revive " + std::string(TankTypeName(type)));
        return nullptr;
    }
    engine::Entity* spawned = engine::Instantiate(*tmpl);
    NetTankBody* fresh = spawned ? spawned->GetComponent<NetTankBody>() : nullptr;
    if (!fresh) {
        // A template without a tank body is of no use here, and its instance would otherwise stay
        // in the scene.
        if (spawned) engine::Object::Destroy(spawned);
        return nullptr;
    }
    // Pose and player data are set before the spawn, so the tank is complete when it is handed to
    // the server.
    spawned->transform().SetPosition(startPos);
    spawned->transform().SetRotation(rotation);
    ReplacePlayer(oldTank, *fresh);
    // Comes after the copy, which brought the old tank's team along, so the team asked for
    // prevails.
    fresh->SetTeamID(teamID);
    auto& server = entity().world().Service<netcode::NetworkServer>();
    // Must come before the destruction: the places are found by comparing handles with the old
    // tank, and a handle to a destroyed object reads as empty.
    ReplaceEntityFromPool(oldTank, *fresh);
    server.Destroy(oldTank.entity());
    // A tank with an owner is handed to that connection. If that is refused, it is spawned without
    // one, so the seat still has a tank on the field.
    if (owner) {
        if (!server.ReplacePlayerForConnection(*owner, *spawned, false)) server.Spawn(*spawned);
    } else {
        server.Spawn(*spawned);
    }
    return fresh;
}

void NetGameController::OnServerDisconnect(netcode::NetworkConnection& connection) {
    const auto lost = [&](const BaseLifeObject& obj) {
        const netcode::NetworkIdentity* identity = obj.identity();
        const netcode::NetworkConnection* owner = identity ? identity->connectionToClient() : nullptr;
        return owner && owner->connectionId() == connection.connectionId();
    };
    auto& players = playersEntityPool();
    // Walks backwards so that erasing an entry does not shift those still to be visited. The test
    // comes before the decrement takes effect, so an empty pool ends at once without the unsigned
    // index wrapping.
    for (size_t i = players.size(); i-- > 0;) {
        BaseLifeObject* obj = players[i].get();
        if (!obj) {
            players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (lost(*obj)) {
            const int seat = obj->seatID();
            // Only a match under way owes the leaver a row.
            if (state_ == GameState::Init || state_ == GameState::InGame) {
                // One row per player id: someone who leaves, returns and leaves again is kept with
                // the newest report.
                std::erase_if(leavers_, [&](const PVPPlayerBattleReport& r) { return r.id == obj->id; });
                // Taken while the object still exists, since its score and tank can no longer be
                // read later.
                leavers_.push_back(NetFightServerMatchModule::ReportOf(*obj));
            }
            players.erase(players.begin() + static_cast<std::ptrdiff_t>(i));
            // Raised once the player is out of the player pool; the team pools still hold the
            // object at this moment and are cleared below.
            onSeatPlayerQuit().Invoke(seat);
        }
    }
    auto& ai = aiEntityPool();
    // Drops entries that are already gone as well as AI tanks owned by the lost connection.
    for (size_t i = ai.size(); i-- > 0;)
        if (!ai[i] || lost(*ai[i])) ai.erase(ai.begin() + static_cast<std::ptrdiff_t>(i));
    for (LifeObjectArr* team : {&teamAEntityPool(), &teamBEntityPool()})
        for (int i = 0; i < team->Length(); ++i)
            if (BaseLifeObject* obj = (*team)[i]; obj && lost(*obj)) team->RemoveAt(i);
}

void NetGameController::SendReviveInfoToClient(const netcode::NetworkBehaviour& lifeObject) {
    if (!netcode::CheckServerActive("void NetGameController::SendReviveInfoToClient(BaseLifeObject)")) return;
    // A tank without a client connection has nobody to tell.
    netcode::NetworkConnection* owner = lifeObject.connectionToClient();
    if (!owner) return;
    // The same interval that OnLifeObjectDead waits, so the client's display and the revival run
    // for equal times.
    owner->Send(ReviveNetWorkInfo{Config::PVP_REVIVE_INTERVAL}, netcode::Channels::Reliable);
}

// Carries over what belongs to the player rather than to the tank, such as id, seat, score and
// kills. A new field of that kind has to be added here, or it falls back to the template's value
// at the first revival.
void NetGameController::ReplacePlayer(NetTankBody& oldTank, NetTankBody& newTank) {
    if (!netcode::CheckServerActive("void NetGameController::ReplacePlayer(NetTankBody,NetTankBody)")) return;
    newTank.id = oldTank.id;
    newTank.SetNickName(oldTank.nickName());
    newTank.SetTeamID(oldTank.teamID());
    newTank.SetScore(oldTank.Score());
    newTank.SetOccupiedTime(oldTank.OccupiedTime());
    newTank.SetControledByPlayer(oldTank.controledByPlayer());
    newTank.SetSeatID(oldTank.seatID());
    newTank.SetKillCount(oldTank.KillCount());
    newTank.privatePW = oldTank.privatePW;
    newTank.vouchedShellLevel = oldTank.vouchedShellLevel;
    newTank.pvpPlayerData = oldTank.pvpPlayerData;
    newTank.report = oldTank.report;
    newTank.SetSelectedShellType(oldTank.SelectedShellType());
    // The level is carried over for AI tanks alone; one driven by a player keeps the template's
    // value.
    if (!oldTank.controledByPlayer()) newTank.aiLevel = oldTank.aiLevel;
    // Runs last, so the setter finds the copied values and not the template's.
    if (auto* setter = newTank.GetComponent<TankPropertySetter>()) setter->ServerSideInit();
}

void RegisterNetGameControllerTypes() {
    engine::ComponentRegistry::Register<NetGameController>("NetGameController");
    // Binds each name to the method that runs on the receiving side. A call without its entry here
    // would have no handler.
    netcode::RemoteCalls::RegisterRpc("NetGameController", "RpcShowGameResultView",
                                      &NetGameController::UserCode_RpcShowGameResultView);
    netcode::RemoteCalls::RegisterRpc("NetGameController", "RpcSetLastTime",
                                      &NetGameController::UserCode_RpcSetLastTime);
    netcode::RemoteCalls::RegisterRpc("NetGameController", "RpcSetPopUpTextLastTime",
                                      &NetGameController::UserCode_RpcSetPopUpTextLastTime);
}

}  // namespace game

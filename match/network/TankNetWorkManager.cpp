/*
 * Starts the battle's network roles and routes what happens on them. A start sets port and scene,
 * then the package calls back: handlers are registered as the role starts, and a finished scene
 * change leads to StartPlayerOnClient, which either asks the server for a seat or starts the local
 * mode. On the server the seat request goes to the admission function registered for the manager's
 * world. The events and that function are kept per world, so the right world must be current when
 * they are looked up. AI tanks skip the request and are built and spawned directly by the server.
 */
#include "match/network/TankNetWorkManager.h"

#include <exception>

#include "combat/bodies/BaseTankBody.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/NetClientModule.h"
#include "combat/bodies/NetServerModule.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/net/NetFrameInfo.h"
#include "combat/weapons/NetTankShellManager.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/WorldLocal.h"
#include "engine/scene/ComponentRegistry.h"
#include "framework/core/AltKey.h"
#include "framework/core/AppController.h"
#include "framework/core/BlackImageController.h"
#include "framework/core/DLoger.h"
#include "framework/core/ExceptionText.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/TankBaseSceneController.h"
#include "framework/ui/AlertView.h"
#include "engine/math/Random.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/core/Config.h"
#include "match/ai/BTTankController.h"
#include "match/game/BaseGamePlayMode.h"
#include "match/game/NetGameController.h"
#include "match/game/PendingLevelResults.h"
#include "match/network/LocalHostAdmission.h"
#include "match/network/LobbyBattleHooks.h"

namespace game {
namespace {

constexpr const char* kRoleActive = "当前已开启服务器或客户端";

using AdmissionOfWorld = engine::WorldLocal<TankNetWorkManager::ServerAdmission>;

}  // namespace

// The cast gives null both when the world has no manager and when its manager is of another type,
// so callers must check the result.
TankNetWorkManager* TankNetWorkManager::SharedManager() {
    return dynamic_cast<TankNetWorkManager*>(netcode::NetworkManager::singleton());
}

// The tag type is what separates this event from onServerDisconnet: both have the same event type,
// and without different tags they would share one object per world.
engine::Event<netcode::NetworkConnection&>& TankNetWorkManager::onServerConnect() {
    return engine::WorldLocal<engine::Event<netcode::NetworkConnection&>, struct ServerConnectTag>::Current();
}
engine::Event<netcode::NetworkConnection&>& TankNetWorkManager::onServerDisconnet() {
    return engine::WorldLocal<engine::Event<netcode::NetworkConnection&>, struct ServerDisconnectTag>::Current();
}
engine::Event<>& TankNetWorkManager::onClientDisconnect() {
    return engine::WorldLocal<engine::Event<>, struct ClientDisconnectTag>::Current();
}
engine::Event<JoinRefusal>& TankNetWorkManager::onJoinRefused() {
    return engine::WorldLocal<engine::Event<JoinRefusal>, struct JoinRefusedTag>::Current();
}

// Stores the function for the world that is current now. OnRequestServerAddPlayer looks it up by
// the manager's own world, so set it while that world is current.
void TankNetWorkManager::SetServerAdmission(ServerAdmission admission) {
    AdmissionOfWorld::Current() = std::move(admission);
}

// The list is filled on the first call and kept in this manager. The macro runs the filter over
// each entry of the type list: a value of 1000 is still taken, 1001 is not, and 7 and 9 are left
// out.
const std::vector<TankType>& TankNetWorkManager::AITankTypes() {
    if (aITankTypes_.empty()) {
#define GAME_AI_TANK(name, value) \
    if ((value) <= 1000 && (value) != 7 && (value) != 9) aITankTypes_.push_back(TankType::name);
        GAME_TANK_TYPES(GAME_AI_TANK)
#undef GAME_AI_TANK
    }
    return aITankTypes_;
}

void TankNetWorkManager::Awake() {
    netcode::NetworkManager::Awake();
    PendingLevelResults::SendAgainAtEachLogin(entity().world());
}

// ---------------------------------------------------------------- roles

void TankNetWorkManager::ApiStartClient_Online() {
    if (isServerActive() || isClientActive()) DLoger::LError(kRoleActive);
    if (const auto& log = DLoger::S()) log->L("TankNetworkManager 开始AI");
    // The battle server names the map: the lobby waits for it.
    clientWaitsForServerScene = true;
    try {
        StartClient();
    } catch (const std::exception& e) {
        DLoger::LError(ExceptionText(e));
        // The start button lowered the curtain: lift it and say so, rather
        // than leave the player behind it.
        BlackImageController::ShowBlackImage(false, nullptr);
        AlertView::ShowAlertViewByLocalizeKey(AltKey::Alt_Failed);
    }
}

void TankNetWorkManager::ApiStartClient_Standalone(const std::string& sceneName) {
    // With a server running, the port and onlineScene stay untouched; only the scene changes.
    if (isServerActive()) {
        ServerChangeScene(sceneName);
        return;
    }
    // Port and scene must be set before the start below, which takes no arguments and works from
    // the manager's fields. Each new start begins again at standalonePort, even if an earlier one
    // had moved on to a higher port.
    SetNetworkPort(standalonePort);
    onlineScene = sceneName;
    InternelStartStandAlone();
}

bool TankNetWorkManager::InternelStartStandAlone() {
    if (isServerActive() || isClientActive()) DLoger::LError(kRoleActive);
    // A loop rather than the call again: the tries are bounded, and a busy
    // port leaves networkPort raised for the next start.
    for (int tries = 0; tries < kStartTries; ++tries) {
        // With the default port the tries run from 2077 to 2092, and after the sixteenth failure
        // networkPort stands at 2093. The cast makes 65535 wrap to 0.
        try {
            StartServer();
            // Asks for the actual state, so a StartServer that returns without throwing but leaves
            // no server active is reported as false.
            return isServerActive();
        } catch (const std::exception& e) {
            if (const auto& log = DLoger::S()) log->L(ExceptionText(e));
            SetNetworkPort(static_cast<uint16_t>(networkPort() + 1));
        }
    }
    DLoger::LError("The stand-alone server could not start: every port tried is busy");
    return false;
}

bool TankNetWorkManager::ApiStartHost() {
    if (isServerActive() || isClientActive()) DLoger::LError(kRoleActive);
    // Set before StartHost, so the limits already hold when the first joiner connects.
    admissionLimits = {kAdmissionSeconds, kMaxWaitingJoiners, kMaxWaitingJoinersPerAddress};
    for (int tries = 0; tries < kStartTries; ++tries) {
        try {
            // Unlike the stand-alone start, nothing resets the port here: the first try uses
            // networkPort as the caller or an earlier failed try left it.
            StartHost();
            return true;
        } catch (const std::exception& e) {
            if (const auto& log = DLoger::S()) log->L(ExceptionText(e));
            SetNetworkPort(static_cast<uint16_t>(networkPort() + 1));
        }
    }
    DLoger::LError("The host could not start: every port tried is busy");
    return false;
}

// ---------------------------------------------------------------- seats

AddTankMessage TankNetWorkManager::BuildAddTankMessage(const std::string& nickName) {
    AddTankMessage message;
    const PlayerData& store = PlayerData::Singleton();
    // The tank type comes first because the shell is selected for that type.
    const TankType tankType = LobbyBattleHooks::SelectedOwnedTankType();
    const int shellID = LobbyBattleHooks::SelectedShellID(tankType);
    message.playerControl = true;
    // Before the player data is loaded, id and ppw keep the message's own initial values and the
    // request can still be built.
    if (const PlayerDataClass* player = store.MainData()) {
        message.id = player->id();
        message.ppw = player->ppw();
    }
    message.nickName = nickName;
    message.tankType = tankType;
    message.shellID = shellID;
    message.seatID = 0;
    return message;
}

void TankNetWorkManager::ClientAddPlayer(const std::string& nickName) {
    // With no connection the request is dropped without a log line, and nothing sends it later.
    if (!client().connection()) return;
    client().connection()->Send(BuildAddTankMessage(nickName), netcode::Channels::Reliable);
}

void TankNetWorkManager::StartPlayerOnClient() {
    // Programs of another application type stop here, so they neither ask for a seat nor start a
    // mode through this path.
    if (AppController::Type() != ApplicationType::Client) return;
    if (const auto& log = DLoger::Detail()) log->L("客户端场景改变，准备好后，添加玩家");
    // Online, the server decides about the seat, so only a request goes out, with an empty
    // nickname if there is no player data. In any other scene the controller starts the wanted
    // mode here.
    if (TankBaseSceneController::GetGameSceneType() == GameSceneType::OnLine) {
        const PlayerDataClass* player = PlayerData::Singleton().MainData();
        ClientAddPlayer(player ? player->nickname() : std::string());
        return;
    }
    if (NetGameController* controller = NetGameController::instance())
        controller->StartGamePlayMode(controller->WantGamePlayMode());
}

void TankNetWorkManager::OnRequestServerAddPlayer(netcode::NetworkConnection& connection,
                                                  const AddTankMessage& message) {
    // Looks in the manager's own world, not the current one, so the result does not depend on
    // which world is current when the message arrives. With no function registered the request
    // goes unanswered.
    if (const auto& admission = AdmissionOfWorld::In(entity().world())) admission(connection, message);
}

// ---------------------------------------------------------------- AI seats

void TankNetWorkManager::CheckAndAddServerAddAI(int seatID) {
    if (!isServerActive()) return;
    // Counts connections, not tanks, so AI seats filled earlier do not use up the limit. With a
    // maximum of 10, nine connections still let an AI in and ten log the error.
    if (static_cast<int>(server().connections().size()) < Config::instance().maxPlayerCount)
        ServerAddAIInternel(seatID);
    else DLoger::LError("The players count already reach max count");
}

NetTankBody* TankNetWorkManager::ServerAddAIInternel(int seatID) {
    const std::vector<TankType>& types = AITankTypes();
    if (types.empty()) return nullptr;
    NetGameController* controller = NetGameController::instance();
    BaseGamePlayMode* mode = controller ? controller->CurrentPlayMode() : nullptr;
    // The running mode has precedence; the wanted one stands in before any mode runs. Both may be
    // missing, so each later use checks for null.
    if (!mode && controller) mode = controller->WantGamePlayMode();
    // The upper bound passed is the list's size, so the index is valid only because Range leaves
    // that bound out for integers.
    TankType type = types[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(types.size())))];
    // The mode may replace the type, so this has to come before the shells and the template are
    // looked up from it.
    if (mode) type = mode->CheckTankType(type);
    const std::vector<int32_t> shells =
        NetTankShellManager::GetWeaponTypeIDs(BaseTankBody::GetWeaponTypeByTankType(type));
    const engine::EntityTemplate* tmpl = LocalHostAdmission::TankTemplate(type);
    engine::Entity* e = tmpl ? engine::Instantiate(*tmpl) : nullptr;
    NetTankBody* tank = e ? e->GetComponent<NetTankBody>() : nullptr;
    // Three failures meet here: no template, no entity made from it, or an entity without a
    // NetTankBody. Only the last leaves an entity behind, which is destroyed.
    if (!tank) {
        if (e) engine::Object::Destroy(e);
        DLoger::LError("No AI tank could be made for seat " + std::to_string(seatID));
        return nullptr;
    }
    // Team 0 and the default start position stand when there is no mode; otherwise both are handed
    // to the mode to fill in.
    int team = 0;
    engine::Vector3 start = BaseGamePlayMode::DefaultStartPos(seatID);
    if (mode) {
        mode->OnAddPlayerStartPosAndTeamID(*tank, seatID, team, start);
        e->transform().SetRotation(mode->GetStartRotBySeatID(seatID));
    }
    e->transform().SetPosition(start);
    // Seats count from 0 but names from 1, so seat 0 becomes "AI 1".
    tank->SetNickName("AI " + std::to_string(seatID + 1));
    tank->SetSeatID(seatID);
    tank->SetTeamID(team);
    tank->SetControledByPlayer(false);
    // A family without shells leaves the tank's selected shell as the template made it.
    if (!shells.empty()) tank->SetSelectedShellType(static_cast<ExplosionObjectType>(shells.front()));
    e->AddComponent<BTTankController>();
    // Name, seat, team, shell and driver are set before this call, so the tank is complete when it
    // is spawned. A refused spawn destroys it before it can reach the pool.
    if (!server().Spawn(*e)) {
        engine::Object::Destroy(e);
        return nullptr;
    }
    // Only tanks that really spawned enter the pool, which other code can therefore read as the
    // list of AI tanks made here.
    NetGameController::aiEntityPool().push_back(tank);
    return tank;
}

// ---------------------------------------------------------------- notifications

void TankNetWorkManager::OnStartServer() {
    netcode::NetworkManager::OnStartServer();
    if (const auto& log = DLoger::S()) log->L("OnStartServer：开始注册回调消息");
    NetServerModule::RegisterHandlers(server());
    // The handler captures this manager, so it must not be called after the manager is gone.
    server().RegisterHandler<AddTankMessage>([this](netcode::NetworkConnection& connection, const AddTankMessage& m) {
        OnRequestServerAddPlayer(connection, m);
    });
}

void TankNetWorkManager::OnServerConnect(netcode::NetworkConnection& connection) {
    netcode::NetworkManager::OnServerConnect(connection);
    if (const auto& log = DLoger::S()) log->L("OnServerConnect" + connection.ToString());
    // Raised after the package's own handling, the reverse of the order used on disconnect.
    onServerConnect().Invoke(connection);
}

void TankNetWorkManager::OnServerDisconnect(netcode::NetworkConnection& connection) {
    if (const auto& log = DLoger::S()) log->L("OnServerDisconnect" + connection.ToString());
    // Raised before the package's own handling, which destroys the
    // connection's objects at once: the pools must still see whose they were.
    onServerDisconnet().Invoke(connection);
    netcode::NetworkManager::OnServerDisconnect(connection);
}

void TankNetWorkManager::OnServerSceneChanged(const std::string& sceneName) {
    netcode::NetworkManager::OnServerSceneChanged(sceneName);
    // A host's scene change finishes on its client side too; the mode starts once.
    if (!client().active()) StartPlayerOnClient();
}

void TankNetWorkManager::OnStartClient() {
    netcode::NetworkManager::OnStartClient();
    client().RegisterHandler<ReviveNetWorkInfo>(
        [](const ReviveNetWorkInfo& info) { NetClientModule::Singleton().OnRevive(info); });
    client().RegisterHandler<JoinRefusedMessage>([this](const JoinRefusedMessage& m) {
        DLoger::LError(std::string("The battle host refused this player: ") + JoinRefusalText(m.reason));
        // onJoinRefused finds its event through the current world, so the manager's world is made
        // current first; otherwise listeners of another world could be called.
        engine::WorldScope scope(entity().world());
        onJoinRefused().Invoke(m.reason);
    });
}

void TankNetWorkManager::OnClientSceneChanged(netcode::NetworkConnection& connection) {
    // The package finishes its side of the scene change before the seat request or the mode start
    // follows.
    netcode::NetworkManager::OnClientSceneChanged(connection);
    StartPlayerOnClient();
}

// Before the game is over, the package handles the loss and the offline scene, if one is set, is
// loaded. After it, or with no controller, the scene stays and the client is stopped. If the role
// is already offline by then, only the two closing steps run.
void TankNetWorkManager::OnClientDisconnect(netcode::NetworkConnection& connection) {
    NetGameController* controller = NetGameController::instance();
    if (controller && controller->State() != GameState::GameOver) {
        netcode::NetworkManager::OnClientDisconnect(connection);
        if (!offlineScene.empty()) ClientChangeScene(offlineScene);
    } else if (mode != netcode::NetworkManagerMode::Offline) {
        // After the result the battle scene stays on screen, but no tank
        // answers input any more.
        for (const auto& [netId, spawned] : client().spawned()) {
            if (!spawned) continue;
            for (auto* c : spawned->entity().GetComponentsInChildren<BaseTankController>(true))
                engine::Object::Destroy(c);
            for (auto* c : spawned->entity().GetComponentsInChildren<BaseTurretController>(true))
                engine::Object::Destroy(c);
        }
        // Has to follow the loop, which walks the client's own table of spawned objects.
        StopClient();
    }
    ClearNetworkSceneName();
    // Raised last on each path, so listeners find the disconnect already handled.
    onClientDisconnect().Invoke();
}

void RegisterTankNetWorkManagerTypes() {
    engine::ComponentRegistry::Register<TankNetWorkManager>("TankNetWorkManager");
}

}  // namespace game

#pragma once
// The battle network manager: the networking package's manager with the
// game's own roles and messages. It starts the online client, the
// stand-alone server (server role, no client) and the host (server plus this
// world's own client), registers the game's message handlers as each role
// starts so they are in place before the first message can arrive, and
// builds the add-tank request with which an online client asks for a seat.
//
// Starting a server role binds loopback only; a busy port moves the start to
// the next one, at most kStartTries times, after which the start reports the
// failure instead of trying on for good.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "combat/net/AddTankMessage.h"
#include "vocab/TankType.h"
#include "engine/core/Event.h"
#include "netcode/roles/NetworkManager.h"

namespace game {

class NetTankBody;

class TankNetWorkManager : public netcode::NetworkManager {
public:
    static constexpr uint16_t kStandalonePort = 2077;
    static constexpr int kStartTries = 16;
    // The first port a stand-alone start tries: kStandalonePort on the
    // phone. A headless run that nobody connects to sets 0 (a free port,
    // never busy), so levels played side by side meet no port error.
    uint16_t standalonePort = kStandalonePort;
    // A joiner asks for its seat as soon as its map is loaded. A host drops a
    // connection that has no tank this long (real seconds) after connecting,
    // and refuses new ones while this many wait (this many from one address:
    // a whole battle's joiners may run on one machine), so that strangers
    // who never ask for a seat cannot hold the slots the seats need.
    static constexpr double kAdmissionSeconds = 10;
    static constexpr size_t kMaxWaitingJoiners = 8;
    static constexpr size_t kMaxWaitingJoinersPerAddress = 6;

    // The package's manager of the current world when it is this one, else none.
    static TankNetWorkManager* SharedManager();

    // roles
    // Starts the client toward networkAddress and the port the caller set
    // just before (the match reply's). A failure is logged; the player stays.
    void ApiStartClient_Online();
    // A server already up only changes scene; otherwise the server role
    // starts on standalonePort (or the next free one) playing sceneName.
    void ApiStartClient_Standalone(const std::string& sceneName);
    // True when the server role is active afterwards.
    bool InternelStartStandAlone();
    // Starts the host on the online scene already set; false when every
    // port tried was busy.
    bool ApiStartHost();

    // seats
    // The add-tank request of this client: the garage tank if owned, else
    // E1, its stored shell or the first of its family, seat 0.
    static AddTankMessage BuildAddTankMessage(const std::string& nickName);
    // Sends BuildAddTankMessage to the server, reliably.
    void ClientAddPlayer(const std::string& nickName);
    // What follows a finished scene change, on either side: an online map
    // asks for a seat, any other battle scene starts its mode.
    void StartPlayerOnClient();
    // The server's handler of the add-tank request. This client has no
    // admission of its own; a local host or a test registers one.
    void OnRequestServerAddPlayer(netcode::NetworkConnection& connection, const AddTankMessage& message);
    using ServerAdmission = std::function<void(netcode::NetworkConnection&, const AddTankMessage&)>;
    // Of the current world; an empty function removes it.
    static void SetServerAdmission(ServerAdmission admission);

    // The battle server's AI seat fill: while fewer clients than
    // Config::maxPlayerCount are connected, the seat gets a tank that the
    // server's behaviour tree drives. Server only.
    void CheckAndAddServerAddAI(int seatID);
    // A tank of a random AI type (as the running or wanted mode allows) with
    // its family's first shell, at the seat's start and team; none (logged)
    // when it cannot be made.
    NetTankBody* ServerAddAIInternel(int seatID);

    // Every plain tank type but E7 and E9, in declaration order.
    const std::vector<TankType>& AITankTypes();

    // events, of the current world
    static engine::Event<netcode::NetworkConnection&>& onServerConnect();
    static engine::Event<netcode::NetworkConnection&>& onServerDisconnet();
    // Raised after a client lost its connection to the server, once the
    // manager has handled it.
    static engine::Event<>& onClientDisconnect();
    // Raised on a joiner when the host refused its add-tank request; the
    // host drops the connection right after.
    static engine::Event<JoinRefusal>& onJoinRefused();

    // Also has won levels that an earlier run could not report sent again at
    // each login.
    void Awake() override;

    // notifications
    void OnStartServer() override;
    void OnServerConnect(netcode::NetworkConnection& connection) override;
    void OnServerDisconnect(netcode::NetworkConnection& connection) override;
    void OnServerSceneChanged(const std::string& sceneName) override;
    void OnStartClient() override;
    void OnClientDisconnect(netcode::NetworkConnection& connection) override;
    void OnClientSceneChanged(netcode::NetworkConnection& connection) override;

private:
    std::vector<TankType> aITankTypes_;
};

}  // namespace game

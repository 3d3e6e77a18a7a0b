#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "wire/net/TCPConn.h"
#include "wire/server/BaseServer.h"
#include "engine/core/Event.h"

namespace game {

// A TCP listener speaking the account-server wire format: it accepts
// connections into a pool that never shrinks, reusing a connection once it
// has ended and holds no locked message, and routes every body through
// msgHandler. Accepts and every connection's socket complete on one I/O
// context run by one thread; the completions are handled on the main thread,
// through the actor. A connection that ends gives back its socket at once
// and its buffers by the next frame.
//
// It binds loopback unless bindAddress says otherwise. A full pool refuses
// the newcomer (an error line, the socket closed) and keeps accepting, so it
// recovers as soon as a client leaves. Out of file handles, it stops
// accepting for acceptBackoff seconds at a time instead of retrying at once.
// A connection whose handler has not marked a heartbeat (heartBeated) for
// heartbeatTimeout seconds of unscaled time is closed.
class TcpServer : public BaseServer {
public:
    static constexpr int MAX_CONN_COUNT = 100000;
    static constexpr int TARGET_CONN_COUNT = 10000;

    TcpServer();
    ~TcpServer() override;

    // settings, from the template
    int port = 0;  // 0: a free port, see BoundPort
    bool AutoStartServer = true;
    std::string bindAddress = "127.0.0.1";
    int maxConnCount = MAX_CONN_COUNT;
    // Clients beat every minute; three missed beats end the connection. 0
    // or less: never.
    float heartbeatTimeout = 180.0f;
    float acceptBackoff = 0.1f;

    engine::Event<const std::string&> onConnDisconnect;  // the address of a connection that ended

    void InitComponent() override;
    void OnDestroy() override;
    void StartHost(int port) override;
    void Update() override;
    bool IsListening() const;
    int BoundPort() const { return boundPort_; }
    std::string ListenAddress() const;  // "" when not listening

    // Serves a connected socket (its native handle, owned by the server from
    // here on) as if it had just been accepted.
    void TakeAccepted(int nativeSocket);

    // connections
    const std::vector<std::unique_ptr<TCPConn>>& Pool() const { return pool; }
    void DoActionToAllConn(const std::function<void(TCPConn&)>& action);
    // The live connection of an address; null when none.
    TCPConn* FindConn(const std::string& address) const;
    size_t LiveCount() const { return dicPool.size(); }

private:
    struct Io;
    struct OwnedSocket;

    void StartAccept();
    void OnAccepted(std::error_code ec, std::shared_ptr<OwnedSocket> socket);
    void Serve(OwnedSocket& socket);
    TCPConn& GetOne(OwnedSocket& socket);
    void OnConnDisconnect(TCPConn& conn);
    void StopListening();
    void SweepIdle();

    std::unique_ptr<Io> io_;
    // Live connections by remote address. A multimap, and removal by
    // identity: a newcomer from an address still listed never takes the
    // older connection's entry, and the older one's end never removes it.
    std::multimap<std::string, TCPConn*> dicPool;
    std::vector<std::unique_ptr<TCPConn>> pool;
    std::vector<engine::Subscription> poolSubs_;
    std::vector<double> lastBeat_;           // by pool index, on clock_
    std::vector<TCPConn*> endedUnreleased_;  // their buffers go in the next Update
    double clock_ = 0;                       // unscaled seconds since start
    double lastSweep_ = 0;
    int acceptFailures_ = 0;  // handle-limit errors in a row
    int boundPort_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace game

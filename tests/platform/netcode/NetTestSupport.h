#pragma once
// Peers for loopback tests: one engine world per peer, all stepped on the
// manual clock in turn until a condition holds. ENet needs the packets to
// cross the kernel, so a pump is bounded by iterations, never by sleeping.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "netcode/objects/NetworkBehaviour.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace nettest {

struct Peer {
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    netcode::NetworkServer& server() { return world->Service<netcode::NetworkServer>(); }
    netcode::NetworkClient& client() { return world->Service<netcode::NetworkClient>(); }
};

// Steps every peer one frame per iteration until `done` or the bound.
bool PumpUntil(const std::vector<Peer*>& peers, const std::function<bool()>& done, int maxIterations = 20000);
// Steps every peer `frames` frames.
void Pump(const std::vector<Peer*>& peers, int frames);

// Collects engine log lines while alive.
class LogCapture {
public:
    LogCapture();
    bool Contains(const std::string& text) const;
    int Count(const std::string& text) const;
    std::vector<std::string> lines;

private:
    engine::Subscription subscription_;
};

// A tank-like object with two class levels, numbered like the game's: the
// base level uses bits 1, 2 and 4, the derived level 4 again.
class TestCamp : public netcode::NetworkBehaviour {
public:
    static constexpr uint64_t kTeamBit = 1, kNameBit = 2, kScoreBit = 4;
    int32_t teamID = 0;
    std::string nickName;
    int32_t score = 0;
    int32_t countDown = 0;  // custom extra data of the initial state only

    void SetTeam(int32_t v) { SetSyncVar(teamID, v, kTeamBit); }
    void SetScore(int32_t v) {
        SetSyncVarWithHook(score, v, kScoreBit, [this](int32_t o, int32_t n) { OnSetScore(o, n); });
    }
    void OnSetScore(int32_t oldValue, int32_t newValue);

    bool OnSerialize(netcode::NetworkWriter& w, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& r, bool initialState) override;

    std::vector<std::pair<int32_t, int32_t>> scoreHooks;
    uint64_t lastMaskRead = 0;
    int startClient = 0, startServer = 0, startLocalPlayer = 0;
    void OnStartClient() override { ++startClient; }
    void OnStartServer() override { ++startServer; }
    void OnStartLocalPlayer() override { ++startLocalPlayer; }

    // remote calls
    static netcode::RemoteCallId kCmdFire, kCmdPing, kRpcHit, kTargetNotice;
    void CmdFire(int32_t power) { fired.push_back(power); }
    void CmdPing() { ++pings; }
    void RpcHit(int32_t damage, std::string by) { hits.push_back(std::to_string(damage) + by); }
    void TargetNotice(std::string text) { notices.push_back(text); }
    std::vector<int32_t> fired;
    int pings = 0;
    std::vector<std::string> hits;
    std::vector<std::string> notices;
};

class TestTankBody : public TestCamp {
public:
    static constexpr uint64_t kTurretBit = 4;  // overlaps kScoreBit on purpose
    float turretAngle = 0;
    void SetTurret(float v) { SetSyncVar(turretAngle, v, kTurretBit); }
    bool OnSerialize(netcode::NetworkWriter& w, bool initialState) override;
    void OnDeserialize(netcode::NetworkReader& r, bool initialState) override;
};

inline constexpr const char* kTankAsset = "test/tank";
// A tank made in code in the current world.
engine::Entity* MakeTank();
// Lets a client make tanks for kTankAsset.
void RegisterTank(netcode::NetworkClient& client);
TestTankBody* TankOf(netcode::NetworkIdentity* identity);
TestTankBody* FindTank(Peer& peer, uint32_t netId);

}  // namespace nettest

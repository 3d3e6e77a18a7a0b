/*
 * Steps several engine worlds in turn and supplies networked test objects whose state and remote
 * calls can be inspected. The pump functions move packets between peers by ticking each world. The
 * two component levels write their state in a fixed order, base level first, and read it back in
 * the same order. Remote calls and the scene component register themselves through static
 * initialisers, before any test runs.
 */
#include "NetTestSupport.h"

#include <thread>

#include "engine/scene/ComponentRegistry.h"

namespace nettest {

using netcode::NetworkReader;
using netcode::NetworkWriter;
using netcode::RemoteCalls;

// The condition is checked before each round and once more after the last, so a bound of 3 gives
// at most 3 rounds and 4 checks. Peers are ticked in list order, and the yield lets other threads
// run.
bool PumpUntil(const std::vector<Peer*>& peers, const std::function<bool()>& done, int maxIterations) {
    for (int i = 0; i < maxIterations; ++i) {
        if (done()) return true;
        for (Peer* p : peers) p->world->Tick(1.0 / 60.0);
        std::this_thread::yield();
    }
    return done();
}

void Pump(const std::vector<Peer*>& peers, int frames) {
    for (int i = 0; i < frames; ++i)
        for (Peer* p : peers) p->world->Tick(1.0 / 60.0);
}

// The callback keeps this object's address. The subscription is declared after lines, so it is
// destroyed first and no callback reaches a dead vector.
LogCapture::LogCapture()
    : subscription_(engine::Debug::logMessageReceived().Subscribe(
          [this](const std::string& message, const std::string&, engine::LogType) { lines.push_back(message); })) {}

bool LogCapture::Contains(const std::string& text) const { return Count(text) > 0; }

// Counts matching lines, not occurrences: a line holding the text twice adds 1.
int LogCapture::Count(const std::string& text) const {
    int n = 0;
    for (const auto& l : lines)
        if (l.find(text) != std::string::npos) ++n;
    return n;
}

void TestCamp::OnSetScore(int32_t oldValue, int32_t newValue) {
    // Recorded before the nested set, so a recursing hook would show up as extra pairs.
    scoreHooks.emplace_back(oldValue, newValue);
    SetScore(newValue);  // a hook that sets its own variable must not recurse
}

bool TestCamp::OnSerialize(NetworkWriter& w, bool initialState) {
    const bool base = NetworkBehaviour::OnSerialize(w, initialState);
    if (initialState) {
        w.WriteInt(teamID);
        w.WriteString(nickName);
        w.WriteInt(score);
        w.WriteInt(countDown);
        return true;
    }
    // The mask is written even when it is 0, because the reader takes one unconditionally. With
    // team and score dirty the stream holds 5, teamID, score.
    const uint64_t mask = syncVarDirtyBits();
    w.WriteULong(mask);
    bool wrote = false;
    if (mask & kTeamBit) w.WriteInt(teamID), wrote = true;
    if (mask & kNameBit) w.WriteString(nickName), wrote = true;
    if (mask & kScoreBit) w.WriteInt(score), wrote = true;
    return wrote || base;
}

void TestCamp::OnDeserialize(NetworkReader& r, bool initialState) {
    NetworkBehaviour::OnDeserialize(r, initialState);
    if (initialState) {
        teamID = r.ReadInt();
        nickName = r.ReadString();
        score = r.ReadInt();
        countDown = r.ReadInt();
        return;
    }
    const uint64_t mask = r.ReadULong();
    lastMaskRead = mask;
    if (mask & kTeamBit) teamID = r.ReadInt();
    if (mask & kNameBit) nickName = r.ReadString();
    if (mask & kScoreBit) {
        const int32_t v = r.ReadInt();
        // An unchanged value calls no hook. The new value is stored first, so the hook already
        // finds it in place.
        if (v != score) {
            const int32_t old = score;
            score = v;
            OnSetScore(old, v);
        }
    }
}

bool TestTankBody::OnSerialize(NetworkWriter& w, bool initialState) {
    const bool base = TestCamp::OnSerialize(w, initialState);
    if (initialState) {
        w.WriteFloat(turretAngle);
        return true;
    }
    // This level writes its own mask after the base level's data. As bit 4 is used by both levels,
    // a changed score also sends turretAngle: 4, score, 4, angle.
    w.WriteULong(syncVarDirtyBits());
    bool wrote = false;
    if (syncVarDirtyBits() & kTurretBit) w.WriteFloat(turretAngle), wrote = true;
    return wrote || base;
}

void TestTankBody::OnDeserialize(NetworkReader& r, bool initialState) {
    // The base level must consume its part first, or this level would take its mask from the wrong
    // bytes.
    TestCamp::OnDeserialize(r, initialState);
    if (initialState) {
        turretAngle = r.ReadFloat();
        return;
    }
    const uint64_t mask = r.ReadULong();
    if (mask & kTurretBit) turretAngle = r.ReadFloat();
}

netcode::RemoteCallId TestCamp::kCmdFire = RemoteCalls::RegisterCommand("TestCamp", "CmdFire", &TestCamp::CmdFire);
netcode::RemoteCallId TestCamp::kCmdPing =
    RemoteCalls::RegisterCommand("TestCamp", "CmdPing", &TestCamp::CmdPing, false);
netcode::RemoteCallId TestCamp::kRpcHit = RemoteCalls::RegisterRpc("TestCamp", "RpcHit", &TestCamp::RpcHit);
netcode::RemoteCallId TestCamp::kTargetNotice =
    RemoteCalls::RegisterTargetRpc("TestCamp", "TargetNotice", &TestCamp::TargetNotice);

// Scenes of the manager tests name it.
const bool kCampRegistered = [] {
    // The name matches the "type" given in the arena scene's JSON.
    engine::ComponentRegistry::Register<TestCamp>("TestCamp");
    return true;
}();

engine::Entity* MakeTank() {
    engine::Entity* e = engine::Entity::Create("Tank");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kTankAsset);
    e->AddComponent<TestTankBody>();
    return e;
}

void RegisterTank(netcode::NetworkClient& client) {
    // Runs at spawn time, so the tank is made in whichever world is current then.
    client.RegisterSpawnHandler(kTankAsset, [](const netcode::SpawnInfo&) { return MakeTank(); });
}

TestTankBody* TankOf(netcode::NetworkIdentity* identity) {
    // Null passes through, so FindTank can hand over its lookup result unchecked.
    return identity ? identity->entity().GetComponent<TestTankBody>() : nullptr;
}

TestTankBody* FindTank(Peer& peer, uint32_t netId) { return TankOf(peer.client().FindSpawned(netId)); }

}  // namespace nettest

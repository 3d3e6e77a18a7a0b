#pragma once
// Projectiles made in code for the combat tests: a small sphere body with the
// projectile class on it, the frame clock, and the command bytes and
// synchronised state a client receives.
#include <optional>
#include <string>
#include <vector>

#include "FrameStep.h"
#include "combat/bodies/NetFrame.h"
#include "combat/net/ShellCommand.h"
#include "combat/net/Xtension.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "netcode/codec/NetworkReader.h"
#include "netcode/codec/NetworkWriter.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game::testing {

inline constexpr const char* kProjectileAsset = "test/Projectile";

// In the current world; the name is the ammunition type, as templates have it.
template <typename T>
T* MakeProjectile(const std::string& name = "SS(Clone)", engine::Vector3 pos = {}) {
    engine::Entity* e = engine::Entity::Create(name);
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kProjectileAsset);
    e->transform().SetPosition(pos);
    auto* body = e->AddComponent<engine::Rigidbody>();
    auto* sphere = e->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(0.1f);
    auto* p = e->AddComponent<T>();
    p->rigidBody = body;
    p->colider = sphere;
    return p;
}

inline NetFrame* MakeFrameClock() {
    engine::Entity* e = engine::Entity::Create("NetFrame");
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/NetFrame");
    return e->AddComponent<NetFrame>();
}

// The spawn state a client reads for a projectile holding cmd: the shooter
// reference (none) and the command, as the server writes them.
template <typename Cmd>
std::vector<uint8_t> SpawnState(const Cmd& cmd) {
    netcode::NetworkWriter w;
    w.WriteEntity(nullptr);
    w.Write(cmd);
    return {w.ToSpan().begin(), w.ToSpan().end()};
}

// The same command arriving later as a delta of the mask `mask`.
template <typename Cmd>
std::vector<uint8_t> DeltaState(const Cmd& cmd, uint64_t mask) {
    netcode::NetworkWriter w;
    w.WriteULong(mask);
    if (mask & 1) w.WriteEntity(nullptr);
    w.WriteULong(mask);
    w.Write(cmd);
    return {w.ToSpan().begin(), w.ToSpan().end()};
}

template <typename P>
void Receive(P& projectile, const std::vector<uint8_t>& state, bool initialState) {
    netcode::NetworkReader r(state);
    projectile.OnDeserialize(r, initialState);
}

// A peer with no server, as a client runs: its own world on the manual
// clock with a frame clock, and no gravity unless asked.
struct ClientPeer {
    explicit ClientPeer(bool gravity = true) {
        if (!gravity) engine::Physics::SetGravity({0, 0, 0});
        MakeFrameClock();
    }
    void Steps(int n) { world.AdvanceFrames(n, kStep); }
    engine::World world;
    engine::WorldScope scope{world};
};

}  // namespace game::testing

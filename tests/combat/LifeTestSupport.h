#pragma once
// Worlds and objects for the tests of camps, life objects, damage and buffs:
// a stand-alone battle (the server role with no client, as a stand-alone
// level runs) on the manual clock, life objects made in code, scripted
// random draws, and a record of the order things happen in.
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "combat/life/BaseLifeObject.h"
#include "combat/life/BattleRandom.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "netcode/objects/NetworkIdentity.h"
#include "netcode/roles/NetworkClient.h"
#include "netcode/roles/NetworkServer.h"

namespace game::testing {

inline constexpr double kFrame = 1.0 / 60.0;
inline constexpr const char* kLifeAsset = "test/LifeObject";

// The simplest concrete life object.
class TestLifeObject : public BaseLifeObject {};

// A life object in the current world, at pos, with a team.
template <typename T = TestLifeObject>
T* MakeLifeObject(int team = 0, engine::Vector3 pos = {}, const std::string& name = "LifeObject") {
    engine::Entity* e = engine::Entity::Create(name);
    e->AddComponent<netcode::NetworkIdentity>()->SetAssetId(kLifeAsset);
    e->transform().SetPosition(pos);
    auto* lo = e->AddComponent<T>();
    lo->SetTeamID(team);
    return lo;
}

// One world whose server role runs alone; current while the battle lives.
class StandAloneBattle {
public:
    StandAloneBattle();
    ~StandAloneBattle();
    StandAloneBattle(const StandAloneBattle&) = delete;
    StandAloneBattle& operator=(const StandAloneBattle&) = delete;

    // Made, spawned and started; invincibility already over unless asked.
    template <typename T = TestLifeObject>
    T* Spawn(int team = 0, engine::Vector3 pos = {}, bool keepSpawnInvincibility = false) {
        T* lo = MakeLifeObject<T>(team, pos);
        Started(*lo, keepSpawnInvincibility);
        return lo;
    }
    void Frames(int n = 1) { world->AdvanceFrames(n, kFrame); }

    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    netcode::NetworkServer& server() { return world->Service<netcode::NetworkServer>(); }

private:
    void Started(BaseLifeObject& lo, bool keepSpawnInvincibility);
    engine::WorldScope scope_;
};

// Hands out the given draws in order (then 0.5), counting them.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::deque<float> draws = {});
    ~ScriptedDraws();
    ScriptedDraws(const ScriptedDraws&) = delete;
    ScriptedDraws& operator=(const ScriptedDraws&) = delete;
    int taken = 0;

private:
    std::deque<float> draws_;
};

}  // namespace game::testing

#pragma once
// The puppet tank across a host and a remote client: the one-skill tanks'
// peers, with the puppet tank, a plain E2 to capture and the puppet missile
// spawnable on both, and tanks the server owns (AI tanks) beside the ones
// the remote client owns.
#include <string>

#include "OneSkillTankPeers.h"
#include "combat/life/BaseCampObject.h"

namespace game::testing {

inline constexpr const char* kPuppetMissileAsset = "1ExplosionObjects/0CommonType/PuppetMissile";

class PuppetTankPeers : public OneSkillTankPeers {
protected:
    void SetUp() override {
        OneSkillTankPeers::SetUp();
        for (BattlePeer* p : peers) {
            engine::WorldScope scope(*p->world);
            for (const char* asset : {"0Tanks/PuppetTank", "0Tanks/E2", kPuppetMissileAsset})
                if (const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(asset))
                    p->client().RegisterPrefab(*tmpl);
        }
    }

    // The shipped tank of type t at pos, owned by the server (as an AI tank
    // is), with both copies started and past their spawn invincibility.
    template <typename T>
    Pair<T> SpawnServerTank(TankType t, engine::Vector3 pos = {}) {
        Pair<T> pair;
        On(host, [&] {
            const auto* tmpl =
                engine::Resources::Load<engine::EntityTemplate>("0Tanks/" + std::string(TankTypeName(t)));
            if (!tmpl) return;
            engine::Entity* e = engine::Instantiate(*tmpl);
            e->transform().SetPosition(pos);
            HoldInPlace(*e);
            if (host.server().Spawn(*e)) pair.host = e->GetComponent<T>();
        });
        if (!pair.host) return pair;
        pair.client = CopyOf(pair.host);
        if (!pair.client) return pair;
        On(client, [&] { HoldInPlace(pair.client->entity()); });
        Step();
        On(host, [&] { pair.host->SerSetInvincible(false); });
        Settle();
        return pair;
    }

    // The remote client's copy of a networked object of the host, once it has come.
    template <typename T>
    T* CopyOf(const T* original) {
        const uint32_t id = original->netId();
        Traffic([&] { return client.client().FindSpawned(id) != nullptr; });
        netcode::NetworkIdentity* copy = client.client().FindSpawned(id);
        return copy ? copy->entity().template GetComponent<T>() : nullptr;
    }

    // Sets the team on the server; the copies learn it with the next step.
    template <typename T>
    void SetTeam(Pair<T>& tank, int team) {
        On(host, [&] { tank.host->SetTeamID(team); });
        Step();
    }
};

}  // namespace game::testing

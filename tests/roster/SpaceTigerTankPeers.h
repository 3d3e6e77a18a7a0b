#pragma once
// The space and tiger tanks across a host and a remote client: the one-skill
// fixture's two peers, with the two-skill tanks' templates (and a plain
// enemy's) known to the client, and an enemy tank the server holds.
#include <string>

#include "OneSkillTankPeers.h"
#include "combat/bodies/NetTankBody.h"
#include "engine/scene/EntityTemplate.h"

namespace game::testing {

class SpaceTigerTankPeers : public OneSkillTankPeers {
protected:
    void SetUp() override {
        OneSkillTankPeers::SetUp();
        On(client, [&] {
            for (TankType t : {TankType::SpaceTank, TankType::TigerTank, TankType::E2})
                if (const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(PathOf(t)))
                    client.client().RegisterPrefab(*tmpl);
        });
    }

    // A plain tank of type t at pos held by the server, with both copies
    // started and past their spawn invincibility.
    Pair<NetTankBody> SpawnServerTank(TankType t, engine::Vector3 pos) {
        Pair<NetTankBody> pair;
        engine::Entity* e = nullptr;
        On(host, [&] {
            const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(PathOf(t));
            if (!tmpl) return;
            e = engine::Instantiate(*tmpl);
            e->transform().SetPosition(pos);
            HoldInPlace(*e);
            if (!host.server().Spawn(*e)) e = nullptr;
        });
        if (!e) return pair;
        pair.host = e->GetComponent<NetTankBody>();
        const uint32_t id = e->GetComponent<netcode::NetworkIdentity>()->netId();
        Traffic([&] { return client.client().FindSpawned(id) != nullptr; });
        netcode::NetworkIdentity* copy = client.client().FindSpawned(id);
        if (!copy) return pair;
        On(client, [&] { HoldInPlace(copy->entity()); });
        pair.client = copy->entity().GetComponent<NetTankBody>();
        Step();
        On(host, [&] { pair.host->SerSetInvincible(false); });
        Settle();
        return pair;
    }

private:
    static std::string PathOf(TankType t) { return "0Tanks/" + std::string(TankTypeName(t)); }
};

}  // namespace game::testing

// A loopback battle on one of the mode scenes: the host with its own
// client and remote clients on free ports, as in LoopbackBattleFixture, on
// the scene given; helpers to start the scene's mode, add AI tanks on the
// host and kill a tank there.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/life/Damage.h"
#include "match/LoopbackBattleFixture.h"

namespace game::testbattle {

class ModeBattle : public LoopbackBattle {
protected:
    ModeBattle(std::string scene, const std::vector<Account>& remoteAccounts)
        : LoopbackBattle(remoteAccounts, std::move(scene)) {}

    // Every remote client joins and holds its seated tank.
    void JoinAll() {
        for (auto& p : remotes) {
            {
                engine::WorldScope scope(p->world);
                // The other types the mode tests spawn; Join adds E1.
                for (const char* type : {"0Tanks/E4", "0Tanks/FireTank", "0Tanks/SpaceTank"})
                    if (auto* tmpl = ResLoader::Load<engine::EntityTemplate>(type)) p->client().RegisterPrefab(*tmpl);
            }
            Join(*p);
        }
        ASSERT_TRUE(Pump([&] {
            if (HostPlayers().size() != remotes.size() + 1) return false;
            for (auto& p : remotes) {
                engine::WorldScope scope(p->world);
                if (!p->client().localPlayer()) return false;
            }
            return true;
        }));
    }

    // The scene's mode starts; the countdown runs into play on every peer.
    void StartModeAndPlay() {
        {
            engine::WorldScope scope(host.world);
            NetGameController* c = NetGameController::instance();
            ASSERT_NE(c->WantGamePlayMode(), nullptr) << scene() << " has a mode";
            c->StartGamePlayMode(c->WantGamePlayMode());
        }
        ASSERT_TRUE(Pump(
            [&] {
                for (auto& p : remotes) {
                    NetGameController* c = ControllerOf(*p);
                    if (!c || c->State() != GameState::InGame) return false;
                }
                return HostController()->State() == GameState::InGame;
            },
            600));
    }

    // An AI tank (no connection) of `type` on the host, in the AI pool.
    NetTankBody* AddAITank(int team, int seat, const engine::Vector3& at, TankType type = TankType::E1) {
        engine::WorldScope scope(host.world);
        const engine::EntityTemplate* tmpl = LocalHostAdmission::TankTemplate(type);
        if (!tmpl) return nullptr;
        engine::Entity* e = engine::Instantiate(*tmpl);
        auto* tank = e->GetComponent<NetTankBody>();
        e->transform().SetPosition(at);
        tank->SetControledByPlayer(false);
        tank->SetTeamID(team);
        tank->SetSeatID(seat);
        host.server().Spawn(*e);
        NetGameController::aiEntityPool().push_back(tank);
        return tank;
    }

    void Kill(NetTankBody& tank, engine::Entity* source = nullptr) {
        engine::WorldScope scope(host.world);
        tank.SerSetInvincible(false);
        Damage d;
        d.isRealDamage = true;
        d.damage = 1000000;
        tank.ImplementDamage(d, source);
    }
};

}  // namespace game::testbattle

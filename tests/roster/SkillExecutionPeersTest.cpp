// Skill commands of a remote client's tanks against what the server runs:
// the next request of a transforming tank starts from the form its tank is
// in after a swipe the server dropped, the holder's own effect follows the
// commands the server ran, and a command the server refused never runs
// later on any peer.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "OneSkillTankPeers.h"
#include "combat/bodies/NetFrame.h"
#include "combat/net/SkillCommands.h"
#include "combat/net/Xtension.h"
#include "framework/tools/TimeCD.h"
#include "engine/scene/EntityTemplate.h"
#include "roster/firetank/FireTank.h"
#include "roster/firetank/FireTankFlySystemController.h"
#include "roster/kongfutank/KongFuTank.h"
#include "roster/t1/T1Tank.h"
#include "roster/t100/T100Tank.h"
#include "roster/t100/T100Turret.h"

namespace game::testing {
namespace {

using engine::Vector3;

class SkillExecutionPeers : public OneSkillTankPeers {
protected:
    void SetUp() override {
        OneSkillTankPeers::SetUp();
        if (HasFatalFailure()) return;
        On(client, [&] {
            for (TankType t : {TankType::T100, TankType::FireTank, TankType::KongFuTank})
                if (const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(TankAssetOf(t)))
                    client.client().RegisterPrefab(*tmpl);
        });
    }

    // The shipped tank of type t at pos as the remote client's player, in
    // place of the tank it held before (which stays, spawned and its own).
    template <typename T>
    Pair<T> SeatClientTank(TankType t, engine::Vector3 pos) {
        Pair<T> pair;
        engine::Entity* e = nullptr;
        On(host, [&] {
            e = InstantiateHeld(TankAssetOf(t));
            if (!e) return;
            e->transform().SetPosition(pos);
            if (!host.server().ReplacePlayerForConnection(*toClient, *e)) e = nullptr;
        });
        if (!e) return pair;
        pair.host = e->GetComponent<T>();
        const uint32_t id = e->GetComponent<netcode::NetworkIdentity>()->netId();
        Traffic([&] {
            netcode::NetworkIdentity* copy = client.client().FindSpawned(id);
            return copy && copy->isLocalPlayer();
        });
        netcode::NetworkIdentity* copy = client.client().FindSpawned(id);
        if (!copy) return pair;
        On(client, [&] { HoldInPlace(copy->entity()); });
        pair.client = copy->entity().template GetComponent<T>();
        Step();
        On(host, [&] {
            if (pair.host) pair.host->SerSetInvincible(false);
        });
        Settle();
        return pair;
    }

    // Two swipes in one frame on the holder: the server accepts the first
    // and drops the second, which its cooldown refuses.
    template <typename Tank>
    void SwipeTwice(Pair<Tank>& tank, const std::function<void()>& prepare = nullptr) {
        On(client, [&] {
            if (prepare) prepare();
            tank.client->ActivateFirstSkill({0, 0});
            if (prepare) prepare();
            tank.client->ActivateFirstSkill({0, 0});
        });
        Settle();
        Step(3);
    }
    // The command the holder's next swipe sends, as the server broadcast it.
    template <typename Tank>
    std::vector<uint8_t> NextRequest(Pair<Tank>& tank, const std::function<void()>& prepare = nullptr) {
        On(host, [&] { tank.host->firstSkillCD.FinishCDImmediately(); });
        On(client, [&] {
            tank.client->firstSkillCD.FinishCDImmediately();
            if (prepare) prepare();
            tank.client->ActivateFirstSkill({0, 0});
        });
        Settle();
        return tank.client->firstCmdBytes;
    }
    // How often the holder's fire tank took off within s seconds: each
    // launch notes the time it started.
    int TakeOffsWithin(FireTank* holder, double s) {
        int takeOffs = 0;
        float started = holder->FlySystem()->startBalanceTime;
        for (int i = 0; i < static_cast<int>(s / kPeerStep); ++i) {
            Step();
            if (holder->FlySystem()->startBalanceTime != started) ++takeOffs;
            started = holder->FlySystem()->startBalanceTime;
        }
        return takeOffs;
    }
};

TEST_F(SkillExecutionPeers, WhatTheServerRanIsWhatEveryPeerSees) {
    struct Case {
        const char* name;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"the T1 asks for the tank form after two swipes made it a car",
         [this] {
             auto tank = SpawnClientTank<T1Tank>(TankType::T1, {-20, 0, 0});
             ASSERT_NE(tank.client, nullptr);
             SwipeTwice(tank);
             EXPECT_TRUE(tank.host->tranState) << "the first swipe ran: a car";
             EXPECT_TRUE(tank.client->tranState);
             EXPECT_EQ(NextRequest(tank), Xtension::GetMsgBytes(false)) << "back to a tank";
         }},
        {"the T100 asks for the tank form after two swipes made it a battleship",
         [this] {
             auto tank = SeatClientTank<T100Tank>(TankType::T100, {20, 0, 0});
             ASSERT_NE(tank.client, nullptr);
             const auto recharge = [&] {
                 TimeCD& guns = tank.client->battleShipTurret.get()->battleShipGunFireCD;
                 guns.FinishCDImmediately();
                 guns.shotNumber = guns.maxShotsNumber;
             };
             SwipeTwice(tank, recharge);
             EXPECT_TRUE(tank.host->transState) << "the first swipe ran: a battleship";
             EXPECT_TRUE(tank.client->transState);
             Seconds(T100Turret::kTransDuration + 0.2);
             EXPECT_FALSE(Xtension::Read<BattleShipTransCmd>(NextRequest(tank, recharge)).isTrans) << "back to a tank";
         }},
        {"the fire tank's holder jumps once for two swipes the server ran once",
         [this] {
             auto tank = SeatClientTank<FireTank>(TankType::FireTank, {0, 0, -20});
             ASSERT_NE(tank.client, nullptr);
             const engine::Vector2 at = ScreenPointOf(client, {0, 0, -10});
             // The second swipe a frame later, before the server has answered the first.
             On(client, [&] { tank.client->ActivateFirstSkill(at); });
             client.world->Tick(kPeerStep);
             On(client, [&] { tank.client->ActivateFirstSkill(at); });
             host.world->Tick(kPeerStep);
             EXPECT_EQ(TakeOffsWithin(tank.client, 1.0), 1);
         }},
        {"the fire tank's holder does not jump for a swipe the server refused",
         [this] {
             auto tank = SeatClientTank<FireTank>(TankType::FireTank, {0, 0, 40});
             ASSERT_NE(tank.client, nullptr);
             On(host, [&] { tank.host->firstSkillCD.SetEnable(false); });  // the server's switch is off
             On(client, [&] { tank.client->ActivateFirstSkill(ScreenPointOf(client, {0, 0, 50})); });
             EXPECT_EQ(TakeOffsWithin(tank.client, 1.0), 0);
             EXPECT_FALSE(tank.host->waitToExcuteFirstSkillCmd);
         }},
        {"the kung-fu energy skill refused below a full gauge stays refused when a hit fills it",
         [this] {
             auto tank = SeatClientTank<KongFuTank>(TankType::KongFuTank, {0, 0, 20});
             ASSERT_NE(tank.client, nullptr);
             // The holder's own gate is shut below a full gauge; a client that
             // skips it, or whose gauge was just spent, still sends.
             On(client, [&] { tank.client->CmdCreateSecondSkillCmd({}, NetFrame::CurrentFrame()); });
             Settle();  // at the server, refused, before any step
             EXPECT_FALSE(tank.host->waitToExcuteSecondSkillCmd);
             On(host, [&] { tank.host->AddKongFuEnergyValue(KongFuTank::MAX_ENERGY_VALUE); });
             Step(3);
             EXPECT_EQ(tank.host->kongFuEnergyValue(), KongFuTank::MAX_ENERGY_VALUE) << "the gauge is full";
             EXPECT_FALSE(tank.host->EnergyMode());
             EXPECT_FALSE(tank.client->EnergyMode());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.run();
    }
}

}  // namespace
}  // namespace game::testing

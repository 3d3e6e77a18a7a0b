// An online battle between a host and a remote client, each an engine world
// on the manual clock, over loopback with free ports: the client asks for a
// seat after the map loads, our host admission checks its login and seats
// it, a death comes back at the seat six seconds later, and game over sends
// the result, drops the remote client and rotates to the next map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/Damage.h"
#include "match/LoopbackBattleFixture.h"
#include "match/game/NetFightServerMatchModule.h"
#include "netcode/objects/NetworkIdentity.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using testbattle::kFrame;
using testbattle::Peer;

// One constant serves the seated client, the log check and the twin's claim, so the three cannot
// drift apart.
constexpr const char* kClientPw = "client-secret-2";

class OnlineBattle : public testbattle::LoopbackBattle {
protected:
    OnlineBattle() : LoopbackBattle({{2, "Guest", kClientPw}}) {}

    // Bound to the first entry of remotes, which the base constructor has filled from the
    // one-entry list before this member is initialised.
    Peer& client = *remotes[0];
};

TEST_F(OnlineBattle, AClientWithAWrongPasswordIsRefusedWithoutThePasswordInTheLog) {
    // The account number and nickname are those of the expected guest, so the password alone can
    // be the reason for the refusal.
    Peer intruder(2, "Guest", "guessed-wrong");
    testsupport::LogCapture log;
    Join(intruder);
    int lost = 0;
    // The event belongs to the world that is current when it is asked for, so the lambda holds the
    // intruder's scope just long enough to subscribe and gives it back before the worlds tick.
    const engine::Subscription quit = [&] {
        engine::WorldScope scope(intruder.world);
        return TankNetWorkManager::onClientDisconnect().Subscribe([&] { ++lost; });
    }();
    // The loop ends at the first disconnect or after 3000 frames, so a host that keeps the
    // connection fails the check below instead of hanging the test.
    for (int i = 0; i < 3000 && lost == 0; ++i) {
        host.world.Tick(kFrame);
        intruder.world.Tick(kFrame);
    }
    EXPECT_EQ(lost, 1) << "the host drops the connection";
    EXPECT_EQ(HostPlayers().size(), 1u);
    EXPECT_TRUE(log.Contains("Refused the add-tank request of account 2"));
    EXPECT_FALSE(log.Contains("guessed-wrong"));
    engine::WorldScope scope(intruder.world);
    intruder.manager->StopClient();
}

TEST_F(OnlineBattle, ASeatedPlayerDiesIsRevivedAtItsSeatAndGameOverRotatesTheMap) {
    testsupport::LogCapture log;
    Join(client);
    // The client's scene and the host's player count change in different worlds, so both are
    // waited for before the seat is looked up.
    ASSERT_TRUE(Pump([&] { return client.Scene() == "Game_OL_1" && HostPlayers().size() == 2; }));
    // A seat is not an account number: account 2 sits in seat 1 here.
    NetTankBody* seated = HostTankOfSeat(1);
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(seated->nickName(), "Guest");
    EXPECT_EQ(seated->id, 2);
    ASSERT_NE(seated->identity()->connectionToClient(), nullptr);
    EXPECT_FALSE(seated->identity()->connectionToClient()->isLocal());
    EXPECT_FALSE(log.Contains(kClientPw)) << "the password is never logged";
    // The host can have the tank before the client has its own copy, so the client's side is
    // waited for separately.
    ASSERT_TRUE(Pump([&] {
        engine::WorldScope scope(client.world);
        return client.client().localPlayer() != nullptr;
    }));

    // The match: countdown, then play.
    {
        engine::WorldScope scope(host.world);
        HostController()->StartGamePlayMode(nullptr);
    }
    ASSERT_TRUE(Pump([&] { return HostController()->State() == GameState::InGame; }, 400));
    // The client's world has a controller of its own, which is found under the client's scope and
    // follows the host's state later.
    ASSERT_TRUE(Pump([&] {
        engine::WorldScope scope(client.world);
        return NetGameController::instance() && NetGameController::instance()->State() == GameState::InGame;
    }));

    // A death: the revive comes six seconds later at the seat, with the
    // player's fields, owned by the same connection.
    const uint32_t oldNetId = seated->netId();
    // A recognisable score: finding 5 on the new tank shows that it was carried over from the dead
    // one.
    seated->SetScore(5);
    {
        engine::WorldScope scope(host.world);
        seated->SerSetInvincible(false);  // the spawn invincibility over
        Damage d;
        d.isRealDamage = true;
        d.damage = 1000000;
        seated->ImplementDamage(d, nullptr);
        // No frame has run since the hit, so the revive is queued during the ImplementDamage call
        // itself.
        EXPECT_EQ(HostController()->reviveQueueLength(), 1u);
    }
    const double died = host.world.time().time;
    ASSERT_TRUE(Pump(
        [&] {
            // The seat may be empty while the revive waits, or still hold the dead tank, so the
            // new tank is known by its different netId. The old pointer is not used again after
            // the death.
            NetTankBody* t = HostTankOfSeat(1);
            return t && t->netId() != oldNetId;
        },
        800));
    // The wait is measured on the host's clock from the moment of the hit; the 0.1 leaves room for
    // whole frames.
    EXPECT_NEAR(host.world.time().time - died, 6.0, 0.1);
    NetTankBody* revived = HostTankOfSeat(1);
    EXPECT_EQ(revived->nickName(), "Guest");
    EXPECT_EQ(revived->Score(), 5);
    EXPECT_TRUE(revived->controledByPlayer());
    ASSERT_NE(revived->identity()->connectionToClient(), nullptr);
    EXPECT_FALSE(revived->identity()->connectionToClient()->isLocal());

    // Game over: the rows reach the client, which is dropped a second of
    // real time later, and the host moves on to the next map.
    std::vector<NetSimplePVPReport> shown;
    const engine::Subscription result = [&] {
        engine::WorldScope scope(client.world);
        return NetGameController::onShowGameResult().Subscribe(
            [&](GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>& rows) { shown = rows; });
    }();
    // -1 is no seat, so a quit event that never came cannot pass for one that freed seat 1.
    int seatQuit = -1;
    const engine::Subscription quit = [&] {
        engine::WorldScope scope(host.world);
        return NetGameController::onSeatPlayerQuit().Subscribe([&](int seat) { seatQuit = seat; });
    }();
    PVPBattleReport report;
    report.mode = GamePlayModeType::ChaosFight;
    PVPPlayerBattleReport row;
    row.id = 2;
    row.nickname = "Guest";
    row.result = 1;
    // The second and fourth values are the ones the client's result shows below as coin 30 and
    // honor 5.
    row.settle = PVPSettle{2, 30, 40, 5};
    report.playerReports.push_back(row);
    {
        engine::WorldScope scope(host.world);
        HostController()->GameOver(report);
    }
    ASSERT_TRUE(Pump([&] { return shown.size() == 1; }));
    EXPECT_EQ(shown[0].nickname, "Guest");
    EXPECT_EQ(shown[0].coin, 30);
    EXPECT_EQ(shown[0].honor, 5);
    ASSERT_TRUE(Pump([&] { return host.Scene() == "Game_OL_2"; }, 400));
    EXPECT_EQ(seatQuit, 1) << "the dropped player's seat is freed";
    EXPECT_EQ(client.Scene(), "Game_OL_1") << "the dropped client stays on the result";
    EXPECT_EQ(host.server().connections().count(0), 1u) << "the host's own client stays";
}

TEST_F(OnlineBattle, APlayerWhoLeavesDuringTheMatchKeepsItsRowUntilItComesBack) {
    // The reports are read from the current world, so the rows are counted under the host's scope.
    const auto rowsOf = [&](int id) {
        engine::WorldScope scope(host.world);
        int n = 0;
        for (const PVPPlayerBattleReport& r : NetFightServerMatchModule::GetAllReports()) n += r.id == id ? 1 : 0;
        return n;
    };
    // Used for the first join and for the return: the host must count two players and the client
    // must own one of them.
    const auto seated = [&] {
        engine::WorldScope scope(client.world);
        return HostPlayers().size() == 2 && client.client().localPlayer() != nullptr;
    };
    Join(client);
    ASSERT_TRUE(Pump(seated));
    {
        engine::WorldScope scope(host.world);
        HostController()->StartGamePlayMode(nullptr);
    }
    ASSERT_TRUE(Pump([&] { return HostController()->State() == GameState::InGame; }, 400));
    HostTankOfAccount(2)->SetScore(4);
    {
        engine::WorldScope scope(client.world);
        client.client().Disconnect();
    }
    ASSERT_TRUE(Pump([&] { return HostPlayers().size() == 1; }));
    {
        engine::WorldScope scope(client.world);
        // The manager is stopped only after the host has counted the player out, so the departure
        // the host handled is the disconnect above.
        client.manager->StopClient();
    }
    EXPECT_EQ(rowsOf(2), 1) << "the leaver keeps its row";
    {
        engine::WorldScope scope(host.world);
        // One row of account 2 was counted just before, so the score check in this loop runs once
        // and cannot be skipped unnoticed.
        for (const PVPPlayerBattleReport& r : NetFightServerMatchModule::GetAllReports())
            if (r.id == 2) {
                EXPECT_EQ(r.score, 4) << "as it stood when it left";
            }
    }
    Join(client);
    ASSERT_TRUE(Pump(seated));
    EXPECT_EQ(rowsOf(2), 1) << "back in its seat: one row, not two";
}

// Joiners that try the host's admission: a nickname with a forged line and
// an escape sequence, and a second claim of a seated account.
class HostileJoiners : public testbattle::LoopbackBattle {
protected:
    HostileJoiners() : LoopbackBattle({{2, "Gu\x1b[2Jest\nresult: won", kClientPw}}) {}

    // Joins peer and pumps until the host has seated it or dropped it.
    bool Seat(Peer& peer, size_t seated) {
        Join(peer);
        return Pump([&] {
            // seated is the total on the host with its own player included, so 2 for the first
            // remote. The peer's local player is asked for too, as the host's count says nothing
            // about the peer's copy.
            if (HostPlayers().size() != seated) return false;
            engine::WorldScope scope(peer.world);
            const netcode::NetworkIdentity* own = peer.client().localPlayer();
            return own != nullptr;
        });
    }

    Peer& client = *remotes[0];
};

TEST_F(HostileJoiners, ANicknameReachesEveryPeerPlainAndCutToANicknamesLength) {
    ASSERT_TRUE(Seat(client, 2));
    // The escape byte and the line break go, which leaves "Gu[2Jestresult: won", and the cut after
    // twelve characters falls inside "result".
    const std::string plain = "Gu[2Jestresu";  // no controls, twelve characters
    NetTankBody* seated = HostTankOfAccount(2);
    ASSERT_NE(seated, nullptr);
    EXPECT_EQ(seated->nickName(), plain);
    engine::WorldScope scope(client.world);
    const auto* copy = client.client().localPlayer()->entity().GetComponent<NetTankBody>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->nickName(), plain);
}

TEST_F(HostileJoiners, ASecondClaimOfASeatedAccountIsRefused) {
    ASSERT_TRUE(Seat(client, 2));
    struct Case {
        const char* what;
        int id;
        const char* ppw;
    };
    // Both passwords are right, so only the seat already held can be the reason for the refusal.
    const Case cases[] = {
        {"the seated account with its own password", 2, kClientPw},
        {"the host's account with its password", 1, testbattle::kHostPw},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Peer twin(c.id, "Twin", c.ppw);
        testsupport::LogCapture log;
        Join(twin);
        int lost = 0;
        const engine::Subscription quit = [&] {
            engine::WorldScope scope(twin.world);
            return TankNetWorkManager::onClientDisconnect().Subscribe([&] { ++lost; });
        }();
        for (int i = 0; i < 3000 && lost == 0; ++i) {
            host.world.Tick(kFrame);
            // The seated client is ticked along, so it keeps running while the twin is turned
            // away.
            client.world.Tick(kFrame);
            twin.world.Tick(kFrame);
        }
        EXPECT_EQ(lost, 1) << "the host drops the twin";
        EXPECT_EQ(HostPlayers().size(), 2u) << "one seat per account";
        EXPECT_TRUE(log.Contains("already has a seat"));
        // Declared after twin, so the scope is left before the twin's world is destroyed at the
        // end of the case.
        engine::WorldScope scope(twin.world);
        twin.manager->StopClient();
    }
}

}  // namespace
}  // namespace game

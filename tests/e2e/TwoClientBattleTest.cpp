// A whole online battle with a host and two remote clients, each an engine
// world on the manual clock, over loopback with free ports: both clients are
// admitted and seated, the countdown brings all three worlds into play, game
// over shows the result rows on both clients, both remote connections are
// dropped a second of real time later while the host's own stays, and the
// host moves on to the next map.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "match/LoopbackBattleFixture.h"

namespace game {
namespace {

using testbattle::Peer;

class TwoClientLoopbackBattle : public testbattle::LoopbackBattle {
protected:
    TwoClientLoopbackBattle() : LoopbackBattle({{2, "Guest", "client-secret-2"}, {3, "Rival", "client-secret-3"}}) {}

    Peer& guest = *remotes[0];
    Peer& rival = *remotes[1];
};

TEST_F(TwoClientLoopbackBattle, RunsFromCountdownToGameOverAndTheNextMap) {
    // Both clients are admitted and seated, each on its own remote connection.
    Join(guest);
    Join(rival);
    ASSERT_TRUE(Pump(
        [&] { return guest.Scene() == "Game_OL_1" && rival.Scene() == "Game_OL_1" && HostPlayers().size() == 3; }));
    NetTankBody* guestTank = HostTankOfAccount(2);
    NetTankBody* rivalTank = HostTankOfAccount(3);
    ASSERT_NE(guestTank, nullptr);
    ASSERT_NE(rivalTank, nullptr);
    EXPECT_EQ(guestTank->nickName(), "Guest");
    EXPECT_EQ(rivalTank->nickName(), "Rival");
    const int guestSeat = guestTank->seatID();
    const int rivalSeat = rivalTank->seatID();
    EXPECT_GT(guestSeat, 0) << "seat 0 is the host's";
    EXPECT_GT(rivalSeat, 0);
    EXPECT_NE(guestSeat, rivalSeat);
    auto* guestConnection = guestTank->identity()->connectionToClient();
    auto* rivalConnection = rivalTank->identity()->connectionToClient();
    ASSERT_NE(guestConnection, nullptr);
    ASSERT_NE(rivalConnection, nullptr);
    EXPECT_FALSE(guestConnection->isLocal());
    EXPECT_FALSE(rivalConnection->isLocal());
    EXPECT_NE(guestConnection, rivalConnection);
    ASSERT_TRUE(Pump([&] {
        for (Peer* p : {&guest, &rival}) {
            engine::WorldScope scope(p->world);
            if (p->client().localPlayer() == nullptr) return false;
        }
        return true;
    }));

    // The countdown brings the host and both clients into play.
    {
        engine::WorldScope scope(host.world);
        HostController()->StartGamePlayMode(nullptr);
    }
    ASSERT_TRUE(Pump([&] { return HostController()->State() == GameState::InGame; }, 400));
    ASSERT_TRUE(Pump([&] {
        for (Peer* p : {&guest, &rival}) {
            NetGameController* c = ControllerOf(*p);
            if (!c || c->State() != GameState::InGame) return false;
        }
        return true;
    }));

    // Game over: the rows reach both clients.
    std::vector<NetSimplePVPReport> guestShown;
    std::vector<NetSimplePVPReport> rivalShown;
    auto showResult = [](Peer& peer, std::vector<NetSimplePVPReport>& shown) {
        engine::WorldScope scope(peer.world);
        return NetGameController::onShowGameResult().Subscribe(
            [&shown](GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>& rows) { shown = rows; });
    };
    const engine::Subscription guestResult = showResult(guest, guestShown);
    const engine::Subscription rivalResult = showResult(rival, rivalShown);
    int guestLost = 0;
    int rivalLost = 0;
    auto countLoss = [](Peer& peer, int& lost) {
        engine::WorldScope scope(peer.world);
        return TankNetWorkManager::onClientDisconnect().Subscribe([&lost] { ++lost; });
    };
    const engine::Subscription guestQuit = countLoss(guest, guestLost);
    const engine::Subscription rivalQuit = countLoss(rival, rivalLost);
    std::set<int> seatsQuit;
    const engine::Subscription seatQuit = [&] {
        engine::WorldScope scope(host.world);
        return NetGameController::onSeatPlayerQuit().Subscribe([&](int seat) { seatsQuit.insert(seat); });
    }();

    PVPBattleReport report;
    report.mode = GamePlayModeType::ChaosFight;
    PVPPlayerBattleReport guestRow;
    guestRow.id = 2;
    guestRow.nickname = "Guest";
    guestRow.result = 1;
    guestRow.settle = PVPSettle{2, 30, 40, 5};
    PVPPlayerBattleReport rivalRow;
    rivalRow.id = 3;
    rivalRow.nickname = "Rival";
    rivalRow.result = 0;
    rivalRow.settle = PVPSettle{3, 10, 20, 1};
    report.playerReports = {guestRow, rivalRow};
    {
        engine::WorldScope scope(host.world);
        HostController()->GameOver(report);
        EXPECT_EQ(HostController()->State(), GameState::GameOver);
    }
    const double over = host.world.time().realtimeSinceStartup;
    ASSERT_TRUE(Pump([&] { return guestShown.size() == 2 && rivalShown.size() == 2; }));
    for (const std::vector<NetSimplePVPReport>* shown : {&guestShown, &rivalShown}) {
        auto row = [&](const char* nickname) {
            return std::find_if(shown->begin(), shown->end(),
                                [&](const NetSimplePVPReport& r) { return r.nickname == nickname; });
        };
        ASSERT_NE(row("Guest"), shown->end());
        ASSERT_NE(row("Rival"), shown->end());
        EXPECT_EQ(row("Guest")->coin, 30);
        EXPECT_EQ(row("Guest")->honor, 5);
        EXPECT_EQ(row("Rival")->coin, 10);
        EXPECT_EQ(row("Rival")->honor, 1);
    }

    // A second of real time later both remote connections are dropped; the
    // host's own stays.
    EXPECT_LT(host.world.time().realtimeSinceStartup - over, 1.0) << "the rows arrive before the drop";
    EXPECT_EQ(host.server().connections().size(), 3u);
    ASSERT_TRUE(Pump([&] { return host.server().connections().size() == 1; }, 400));
    EXPECT_NEAR(host.world.time().realtimeSinceStartup - over, 1.0, 0.1);
    EXPECT_EQ(host.server().connections().count(0), 1u) << "the host's own client stays";
    ASSERT_TRUE(Pump([&] { return guestLost == 1 && rivalLost == 1; }, 400)) << "both clients see the drop";

    // The host loads the next map; the dropped clients stay on the result.
    ASSERT_TRUE(Pump([&] { return host.Scene() == "Game_OL_2"; }, 400));
    EXPECT_EQ(seatsQuit, (std::set<int>{guestSeat, rivalSeat})) << "both seats are freed";
    EXPECT_EQ(guest.Scene(), "Game_OL_1");
    EXPECT_EQ(rival.Scene(), "Game_OL_1");
    EXPECT_EQ(host.server().connections().count(0), 1u);
}

}  // namespace
}  // namespace game

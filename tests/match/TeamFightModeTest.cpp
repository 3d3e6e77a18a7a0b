// The team fight over loopback: the host and two remote clients on the team
// scene with AI tanks beside them. The team start puts every player at its
// own team's point, deaths score for the other team with the AI damping
// rule, a revive comes back on the tank's own side, and a level score at
// time over is a draw for everybody with the MVP taken from the players.
#include <gtest/gtest.h>

#include "framework/core/Config.h"
#include "match/ModeBattleFixture.h"
#include "match/game/BaseTeamPlayMode.h"
#include "match/game/TeamStartPosition.h"
#include "support/ScopedValue.h"

namespace game {
namespace {

using testbattle::Peer;

class TeamFight : public testbattle::ModeBattle {
protected:
    TeamFight() : ModeBattle("Game_OL_3", {{2, "Guest", "client-secret-2"}, {3, "Rival", "client-secret-3"}}) {}

    engine::Vector3 StartPoint(int team, int index) {
        engine::WorldScope scope(host.world);
        const auto& poses = team == 1 ? TeamStartPosition::teamAPoses() : TeamStartPosition::teamBPoses();
        return poses.at(static_cast<size_t>(index))->position();
    }
    void SetScores(int a, int b) {
        engine::WorldScope scope(host.world);
        HostController()->SetTeamAScore(a);
        HostController()->SetTeamBScore(b);
    }
    struct SeatCase {
        int seat;
        int team;
        int point;  // index among the team's start points
    };
    // The seat's tank is of its team, in that team's pool, at its point.
    NetTankBody* ExpectAtItsTeamsPoint(const SeatCase& c) {
        NetTankBody* tank = HostTankOfSeat(c.seat);
        EXPECT_NE(tank, nullptr);
        if (!tank) return nullptr;
        EXPECT_EQ(tank->teamID(), c.team);
        EXPECT_LT((tank->transform().position() - StartPoint(c.team, c.point)).magnitude(), 0.5f);
        engine::WorldScope scope(host.world);
        EXPECT_TRUE(
            (c.team == 1 ? NetGameController::teamAEntityPool() : NetGameController::teamBEntityPool()).Contains(tank));
        return tank;
    }
    std::pair<int, int> Scores() { return {HostController()->teamAScore(), HostController()->teamBScore()}; }
};

TEST_F(TeamFight, EverySeatStartsAtItsOwnTeamsPointAndComesBackThere) {
    JoinAll();
    StartModeAndPlay();
    // Seats alternate between the teams; seat n starts at its team's point n / 2.
    for (const SeatCase c : {SeatCase{0, 1, 0}, SeatCase{1, 2, 0}, SeatCase{2, 1, 1}}) {
        SCOPED_TRACE(c.seat);
        NetTankBody* tank = ExpectAtItsTeamsPoint(c);
        ASSERT_NE(tank, nullptr);
        ASSERT_NE(tank->identity()->connectionToClient(), nullptr) << "the fresh tank is the seat's player";
    }
    // The clients hold their fresh tanks.
    for (auto& p : remotes) {
        engine::WorldScope scope(p->world);
        ASSERT_NE(p->client().localPlayer(), nullptr);
    }

    // Team B's player dies and comes back six seconds later at team B's point, still of team B.
    NetTankBody* rival = HostTankOfSeat(1);
    const uint32_t oldNetId = rival->netId();
    Kill(*rival);
    EXPECT_EQ(Scores(), std::make_pair(1, 0));
    ASSERT_TRUE(Pump(
        [&] {
            NetTankBody* t = HostTankOfSeat(1);
            return t && t->netId() != oldNetId;
        },
        800));
    NetTankBody* back = HostTankOfSeat(1);
    EXPECT_EQ(back->teamID(), 2);
    EXPECT_LT((back->transform().position() - StartPoint(2, 0)).magnitude(), 0.5f);
}

TEST_F(TeamFight, PlayersWhoJoinAfterTheStartPlayForTheirSeatsTeamFromItsPoint) {
    {
        engine::WorldScope scope(host.world);
        NetGameController* c = NetGameController::instance();
        ASSERT_NE(c->WantGamePlayMode(), nullptr);
        c->StartGamePlayMode(c->WantGamePlayMode());
    }
    ASSERT_TRUE(Pump([&] { return HostController()->State() == GameState::InGame; }, 600));
    JoinAll();
    for (const SeatCase c : {SeatCase{1, 2, 0}, SeatCase{2, 1, 1}}) {
        SCOPED_TRACE(c.seat);
        ExpectAtItsTeamsPoint(c);
    }
}

TEST_F(TeamFight, AnAIDeathDoesNotWidenALeadOfTwoAndPlayersDeathsAlwaysCount) {
    JoinAll();
    StartModeAndPlay();
    NetTankBody* aiA1 = AddAITank(1, 4, {120, 0.05f, 120});
    NetTankBody* aiA2 = AddAITank(1, 4, {125, 0.05f, 120});
    NetTankBody* aiB = AddAITank(2, 5, {120, 0.05f, 180});
    ASSERT_TRUE(aiA1 && aiA2 && aiB);
    struct Case {
        const char* what;
        int a, b;
        NetTankBody* dies;
        int wantA, wantB;
    };
    NetTankBody* playerA = HostTankOfSeat(0);
    const Case cases[] = {
        {"an AI of team A at 2:4 scores nothing", 2, 4, aiA1, 2, 4},
        {"a player of team A at 2:4 gives B its fifth", 2, 4, playerA, 2, 5},
        {"an AI of team A at 3:4 gives B its fifth", 3, 4, aiA2, 3, 5},
        {"an AI of team B at 4:2 scores nothing", 4, 2, aiB, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetScores(c.a, c.b);
        Kill(*c.dies);
        EXPECT_EQ(Scores(), std::make_pair(c.wantA, c.wantB));
    }
    // The scores reach the clients.
    ASSERT_TRUE(Pump([&] {
        NetGameController* c = ControllerOf(*remotes[0]);
        return c->teamAScore() == 4 && c->teamBScore() == 2;
    }));
}

TEST_F(TeamFight, ALevelScoreAtTimeOverIsADrawForAllWithTheMVPFromThePlayers) {
    engine::WorldScope hostScope(host.world);
    testsupport::ScopedValue<float> shortMatch(Config::instance().teamFightGameTime, 5.0f);
    JoinAll();
    StartModeAndPlay();
    NetTankBody* ai = AddAITank(1, 4, {120, 0.05f, 120});
    ASSERT_NE(ai, nullptr);
    ai->SetScore(10);
    NetTankBody* guest = HostTankOfAccount(2);
    NetTankBody* rival = HostTankOfAccount(3);
    guest->SetScore(3);
    rival->SetScore(3);  // equal: the one earlier in the pool is MVP
    SetScores(2, 2);
    std::vector<NetSimplePVPReport> shown;
    GamePlayModeType shownMode = GamePlayModeType::StandAlone;
    const engine::Subscription result = [&] {
        engine::WorldScope scope(remotes[1]->world);
        return NetGameController::onShowGameResult().Subscribe(
            [&](GamePlayModeType mode, int, int, const std::vector<NetSimplePVPReport>& rows) {
                shownMode = mode;
                shown = rows;
            });
    }();
    ASSERT_TRUE(Pump([&] { return !shown.empty(); }, 600));
    EXPECT_EQ(shownMode, GamePlayModeType::TeamFight);
    ASSERT_EQ(shown.size(), 3u) << "one row per player, none for the AI";
    int mvps = 0;
    for (const NetSimplePVPReport& row : shown) {
        SCOPED_TRACE(row.nickname);
        EXPECT_EQ(row.result, 0) << "a draw";
        if (row.mvp) {
            ++mvps;
            EXPECT_EQ(row.id, guest->seatID() < rival->seatID() ? 2 : 3);
        }
    }
    EXPECT_EQ(mvps, 1);
    EXPECT_EQ(shown[0].score, 3) << "highest score first";
}

}  // namespace
}  // namespace game

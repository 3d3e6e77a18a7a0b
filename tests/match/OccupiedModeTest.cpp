// The capture zone over loopback: the host and two remote clients on the
// capture-zone scene, with AI tanks placed in the zone. Team A alone for a
// minute wins at once; an outnumbering team gains only while behind; equal
// numbers hold nothing and the zone turns white on the clients; a Fire or
// Space tank reaching the zone early loses its invincibility; a tank dying
// inside stops counting; the laser variant brings tanks back as E4.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "framework/core/Config.h"
#include "match/ModeBattleFixture.h"
#include "match/ai/AIGoalHooks.h"
#include "match/game/OccupiedMode.h"
#include "match/game/OccupiedPlace.h"

namespace game {
namespace {

using testbattle::Peer;

const std::vector<testbattle::Account> kTwoClients{{2, "Guest", "client-secret-2"}, {3, "Rival", "client-secret-3"}};
const engine::Vector3 kInZone{150, 0.05f, 150};

class CaptureZone : public testbattle::ModeBattle {
protected:
    explicit CaptureZone(const char* scene = "Game_OL_5") : ModeBattle(scene, kTwoClients) {}

    OccupiedMode* Mode() {
        engine::WorldScope scope(host.world);
        return dynamic_cast<OccupiedMode*>(HostController()->WantGamePlayMode());
    }
    // The zone's tint as a client shows it.
    engine::Color TintOn(Peer& peer) {
        engine::WorldScope scope(peer.world);
        auto places = engine::Entity::FindObjectsOfType<OccupiedPlace>(true);
        if (places.empty() || !places[0]->targetRender) return {};
        return places[0]->targetRender->material()->color();
    }
    void Enter(NetTankBody* tank, bool enter = true) {
        engine::WorldScope scope(host.world);
        Mode()->OnTankEnterOccupied(*tank, enter);
    }
    void Step(double seconds) {
        Pump([] { return false; }, static_cast<int>(seconds / testbattle::kFrame));
    }
};

TEST_F(CaptureZone, TeamAAloneInTheZoneForAMinuteWinsAtOnceAndTheClientsTintItBlue) {
    JoinAll();
    StartModeAndPlay();
    OccupiedMode* mode = Mode();
    ASSERT_NE(mode, nullptr);
    {
        engine::WorldScope scope(host.world);
        EXPECT_EQ(BaseGamePlayMode::CurrentScoreType(), ScoreType::OccupiedTime);
    }
    // The zone's own detector reports the AI tank driven into it.
    NetTankBody* holder = AddAITank(1, 4, kInZone);
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(Pump([&] { return mode->occupiedA.size() == 1; }, 120)) << "the zone saw the tank enter";
    ASSERT_TRUE(Pump([&] { return TintOn(*remotes[0]).b == 1 && TintOn(*remotes[0]).r == 0; }, 120))
        << "blue for team A";
    const double entered = host.world.time().time;
    std::vector<NetSimplePVPReport> shown;
    const engine::Subscription result = [&] {
        engine::WorldScope scope(remotes[1]->world);
        return NetGameController::onShowGameResult().Subscribe(
            [&](GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>& rows) { shown = rows; });
    }();
    ASSERT_TRUE(Pump([&] { return HostController()->State() == GameState::GameOver; }, 4000));
    EXPECT_NEAR(host.world.time().time - entered, 60.0, 0.2) << "long before the 180 s are over";
    EXPECT_EQ(HostController()->teamAScore(), 100);
    EXPECT_EQ(HostController()->teamBScore(), 0);
    EXPECT_NEAR(holder->OccupiedTime(), 60, 0.05) << "the tank's own seconds in the zone";
    EXPECT_EQ(holder->Score(), 60);
    ASSERT_TRUE(Pump([&] { return shown.size() == 3; }));
    for (const NetSimplePVPReport& row : shown) {
        SCOPED_TRACE(row.nickname);
        EXPECT_EQ(row.result, row.team_id == 1 ? 1 : -1);
    }
}

TEST_F(CaptureZone, TheAIsPatrolGoalsCentreOnTheZone) {
    JoinAll();
    StartModeAndPlay();
    engine::WorldScope scope(host.world);
    ASSERT_TRUE(AIGoalHooks::CaptureZoneModeRunning());
    auto places = engine::Entity::FindObjectsOfType<OccupiedPlace>(true);
    ASSERT_EQ(places.size(), 1u);
    const auto goal = AIGoalHooks::Current().capturePlacePosition;
    ASSERT_TRUE(goal) << "the zone fills the AI's capture-place hook";
    ASSERT_TRUE(goal().has_value());
    EXPECT_LT((*goal() - places[0]->transform().position()).magnitude(), 1e-4f);
}

TEST_F(CaptureZone, OutnumberingGainsOnlyWhileBehindAndEqualNumbersHoldNothing) {
    JoinAll();
    StartModeAndPlay();
    OccupiedMode* mode = Mode();
    NetTankBody* a1 = AddAITank(1, 4, {120, 0.05f, 120});
    NetTankBody* a2 = AddAITank(1, 4, {125, 0.05f, 120});
    NetTankBody* b1 = AddAITank(2, 5, {120, 0.05f, 180});
    NetTankBody* b2 = AddAITank(2, 5, {125, 0.05f, 180});
    ASSERT_TRUE(a1 && a2 && b1 && b2);

    // Two of A against one of B, A behind by 2 s: A catches up, then neither gains.
    mode->bTeamOccupiedTime = 2;
    Enter(a1);
    Enter(a2);
    Enter(b1);
    Step(1);
    EXPECT_EQ(mode->CurrentOccupiedTeam(), 1);
    EXPECT_NEAR(mode->aTeamOccupiedTime, 1, 0.05);
    Step(2);
    EXPECT_NEAR(mode->aTeamOccupiedTime, 2, 0.05) << "stops once level";
    EXPECT_FLOAT_EQ(mode->bTeamOccupiedTime, 2);
    EXPECT_EQ(mode->CurrentOccupiedTeam(), 0);
    EXPECT_NEAR(b1->OccupiedTime(), 3, 0.05) << "each tank inside counts its seconds all the same";

    // A alone again: blue on the clients; then two against two: nobody
    // gains and the zone turns white.
    Enter(b1, false);
    ASSERT_TRUE(Pump([&] { return TintOn(*remotes[0]).b == 1 && TintOn(*remotes[0]).r == 0; }, 120));
    Step(2);  // A takes the lead
    Enter(b1);
    Enter(b2);
    const float heldA = mode->aTeamOccupiedTime, heldB = mode->bTeamOccupiedTime;
    ASSERT_TRUE(Pump(
        [&] {
            const engine::Color c = TintOn(*remotes[1]);
            return c.r == 1 && c.g == 1 && c.b == 1;
        },
        120))
        << "white";
    Step(1);
    EXPECT_EQ(mode->CurrentOccupiedTeam(), 0);
    EXPECT_FLOAT_EQ(mode->aTeamOccupiedTime, heldA);
    EXPECT_FLOAT_EQ(mode->bTeamOccupiedTime, heldB);

    // A tank of A dies inside: it stops counting at once, and B, now
    // outnumbering A while behind, gains.
    Kill(*a1);
    EXPECT_FALSE(std::ranges::any_of(mode->occupiedA, [&](const auto& h) { return h.get() == a1; }));
    const float a1Held = a1->OccupiedTime();
    Step(0.5);
    EXPECT_FLOAT_EQ(a1->OccupiedTime(), a1Held);
    EXPECT_EQ(mode->CurrentOccupiedTeam(), 2) << mode->occupiedA.size() << " v " << mode->occupiedB.size() << ", "
                                              << mode->aTeamOccupiedTime << " v " << mode->bTeamOccupiedTime;
    EXPECT_GT(mode->bTeamOccupiedTime, heldB);
}

TEST_F(CaptureZone, AFireOrSpaceTankReachingTheZoneWithinFiveSecondsLosesItsInvincibility) {
    JoinAll();
    StartModeAndPlay();
    NetTankBody* fire = AddAITank(1, 4, {120, 0.05f, 120}, TankType::FireTank);
    NetTankBody* plain = AddAITank(1, 4, {125, 0.05f, 120}, TankType::E1);
    NetTankBody* lateSpace = AddAITank(2, 5, {130, 0.05f, 180}, TankType::SpaceTank);
    ASSERT_TRUE(fire && plain && lateSpace);
    Step(0.1);
    struct Case {
        const char* what;
        NetTankBody* tank;
        double waitFirst;
        bool stillInvincible;
    };
    const Case cases[] = {
        {"a Fire tank within its five seconds", fire, 0, false},
        {"a plain tank keeps it", plain, 0, true},
        {"a Space tank after its five seconds keeps it", lateSpace, 5.5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Step(c.waitFirst);
        {
            engine::WorldScope scope(host.world);
            c.tank->SetInvincible(3);
        }
        Enter(c.tank);
        Step(0.1);
        EXPECT_EQ(c.tank->invincible(), c.stillInvincible);
    }
}

class LaserCaptureZone : public CaptureZone {
protected:
    LaserCaptureZone() : CaptureZone("Game_OL_6") {}
};

TEST_F(LaserCaptureZone, APlayerComesBackAsAnE4) {
    JoinAll();
    StartModeAndPlay();
    NetTankBody* guest = HostTankOfAccount(2);
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->tankType(), TankType::E1) << "the team start keeps the player's own type";
    const int seat = guest->seatID();
    Kill(*guest);
    ASSERT_TRUE(Pump(
        [&] {
            NetTankBody* t = HostTankOfSeat(seat);
            return t && t != guest && t->tankType() == TankType::E4;
        },
        800));
    EXPECT_EQ(HostTankOfSeat(seat)->id, 2);
    ASSERT_TRUE(Pump([&] {
        engine::WorldScope scope(remotes[0]->world);
        auto* local = remotes[0]->client().localPlayer();
        auto* tank = local ? local->entity().GetComponent<NetTankBody>() : nullptr;
        return tank && tank->tankType() == TankType::E4;
    })) << "the client holds its E4";
}

}  // namespace
}  // namespace game

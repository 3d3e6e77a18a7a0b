// The free-for-all over loopback: the host and three remote clients on the
// free-for-all scene with an AI tank. Start points come from the scene's
// regions, else from a ray search toward the map's outer walls, else from
// the middle of the map; a death no other tank caused costs a point; at
// time over the three best players win and the first is MVP.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "combat/life/BattleRandom.h"
#include "engine/core/LayerMask.h"
#include "engine/physics/BoxCollider.h"
#include "framework/core/Config.h"
#include "match/ModeBattleFixture.h"
#include "match/game/ChaosFightMode.h"
#include "support/ScopedValue.h"

namespace game {
namespace {

class ChaosFight : public testbattle::ModeBattle {
protected:
    ChaosFight()
        : ModeBattle(
              "Game_OL_4",
              {{2, "Guest", "client-secret-2"}, {3, "Rival", "client-secret-3"}, {4, "Third", "client-secret-4"}}) {}

    ChaosFightMode* Mode() {
        engine::WorldScope scope(host.world);
        return dynamic_cast<ChaosFightMode*>(HostController()->WantGamePlayMode());
    }
    // The draws of the host's world come from `draws` in turn, then 0.5.
    void Draws(std::vector<float> draws) {
        engine::WorldScope scope(host.world);
        BattleRandom::SetSource([draws, i = size_t{0}]() mutable { return i < draws.size() ? draws[i++] : 0.5f; });
    }
};

TEST_F(ChaosFight, StartPointsComeFromTheRegionsThenTheWallSearchThenTheMapsMiddle) {
    ChaosFightMode* mode = Mode();
    ASSERT_NE(mode, nullptr);
    engine::WorldScope scope(host.world);
    ASSERT_EQ(mode->chaosFightStartRegions.size(), 2u);
    for (int i = 0; i < 40; ++i) {
        const engine::Vector3 p = mode->GetStartPosBySeatID(0);
        bool inside = false;
        for (const auto& region : mode->chaosFightStartRegions) {
            const engine::Vector3 local = region->InverseTransformPoint(p);
            inside = inside || (std::abs(local.x) <= 0.5001f && std::abs(local.z) <= 0.5001f);
        }
        EXPECT_TRUE(inside) << p.x << ", " << p.z;
    }

    // Without regions: the scene's walls are lower than the search ray, so
    // the middle of the map is taken: (150 ± 20, 10, 150 ± 9).
    const auto regions = std::exchange(mode->chaosFightStartRegions, {});
    Draws({0.3f, 0.75f, 0.25f});
    const engine::Vector3 middle = mode->GetStartPosBySeatID(3);
    EXPECT_NEAR(middle.x, 150 + 10, 1e-3);
    EXPECT_NEAR(middle.y, 10, 1e-3);
    EXPECT_NEAR(middle.z, 150 - 4.5f, 1e-3);
    Draws({0.5f, 1, 0});
    const engine::Vector3 farEnd = mode->GetStartPosBySeatID(3);
    EXPECT_NEAR(farEnd.x, 170, 1e-3) << "the spread's far ends";
    EXPECT_NEAR(farEnd.z, 141, 1e-3);

    // A tall wall of the "Bound" layer due east: the start lies on the ground under the ray's hit.
    engine::Entity* wall = engine::Entity::Create("TallWall");
    wall->SetLayer(engine::LayerMask::NameToLayer("Bound"));
    wall->transform().SetPosition({280, 50, 150});
    wall->AddComponent<engine::BoxCollider>()->SetSize({2, 100, 280});
    host.world.Tick(testbattle::kFrame);  // the collider joins the physics scene
    Draws({0.0f});
    const engine::Vector3 atWall = mode->GetStartPosBySeatID(3);
    EXPECT_NEAR(atWall.x, 279, 2.0f);
    EXPECT_NEAR(atWall.z, 150, 2.0f);
    EXPECT_LT(atWall.y, 1.0f) << "on the ground";
    mode->chaosFightStartRegions = regions;
    BattleRandom::SetSource({});
}

TEST_F(ChaosFight, ADeathWithoutAKillerCostsAPointAndTheTopThreeWin) {
    engine::WorldScope hostScope(host.world);
    testsupport::ScopedValue<float> shortMatch(Config::instance().chaosFightGameTime, 6.0f);
    JoinAll();
    StartModeAndPlay();
    EXPECT_EQ(BaseGamePlayMode::CurrentScoreType(), ScoreType::KillCount);
    NetTankBody* ai = AddAITank(0, 5, {150, 0.05f, 150});
    ASSERT_NE(ai, nullptr);
    NetTankBody* guest = HostTankOfAccount(2);
    NetTankBody* rival = HostTankOfAccount(3);
    NetTankBody* third = HostTankOfAccount(4);
    NetTankBody* own = HostTankOfAccount(1);
    ASSERT_TRUE(guest && rival && third && own);
    EXPECT_EQ(guest->teamID(), 0) << "no teams";

    // A kill by the AI tank: the victim keeps its score, the killer gains one.
    Kill(*guest, &ai->entity());
    EXPECT_EQ(guest->Score(), 0);
    EXPECT_EQ(ai->Score(), 1);
    // No killer, and one's own shell: a point each.
    Kill(*rival);
    EXPECT_EQ(rival->Score(), -1);
    Kill(*third, &third->entity());
    EXPECT_EQ(third->Score(), -1);

    own->SetScore(5);
    third->SetScore(3);
    std::vector<NetSimplePVPReport> shown;
    const engine::Subscription result = [&] {
        engine::WorldScope scope(remotes[0]->world);
        return NetGameController::onShowGameResult().Subscribe(
            [&](GamePlayModeType, int, int, const std::vector<NetSimplePVPReport>& rows) { shown = rows; });
    }();
    ASSERT_TRUE(Pump([&] { return !shown.empty(); }, 900));
    ASSERT_EQ(shown.size(), 4u) << "players only";
    struct Want {
        int id, score, result;
        bool mvp;
    };
    const Want want[] = {{1, 5, 1, true}, {4, 3, 1, false}, {2, 0, 1, false}, {3, -1, -1, false}};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown[i].id, want[i].id);
        EXPECT_EQ(shown[i].score, want[i].score) << "a negative score is reported as it is";
        EXPECT_EQ(shown[i].result, want[i].result);
        EXPECT_EQ(shown[i].mvp, want[i].mvp);
    }
}

}  // namespace
}  // namespace game

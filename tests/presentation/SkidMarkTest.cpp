#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "combat/life/BushTint.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Terrain.h"
#include "presentation/marks/SkidMarkOrigin.h"
#include "presentation/marks/SkidMarkPool.h"
#include "presentation/marks/SkidMarkSingle.h"
#include "presentation/marks/TerrainRoughnessSetter.h"

namespace game {
namespace {

using engine::Vector3;

constexpr double kStep = 0.02;
const Vector3 kUp{0, 1, 0};

struct MarkWorld {
    MarkWorld() : scope(*world) {}
    SkidMarkSingle* Strip() {
        auto* s = engine::Entity::Create("SkidMark")->AddComponent<SkidMarkSingle>();
        s->Init(0.35f);
        return s;
    }
    void Seconds(double s) { world->AdvanceSeconds(s, kStep); }
    std::unique_ptr<engine::World> world = std::make_unique<engine::World>();
    engine::WorldScope scope;
};

// Lays n points 0.6 apart along x; n points make n sections.
void Lay(SkidMarkSingle& strip, int n, float from = 0) {
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(strip.AddSkidMark({from + 0.6f * static_cast<float>(i), 0, 0}, kUp, 1));
    }
}

TEST(SkidMark, PointsTooCloseAreSkippedAndAJumpOrAPauseEndsTheStrip) {
    struct Step {
        float x;
        double waitBefore;
        bool accepted;
        int sections;  // markIndex afterwards
    };
    const Step steps[] = {
        {0, 0, true, 0},                             // the first point waits for the second
        {0.3f, 0, true, 0},                          // too close to it: skipped
        {0.6f, 0, true, 2},                          // both go in
        {1.0f, 0, true, 2},                          // 0.4 from the newest: skipped, the strip goes on
        {1.2f, 0, true, 3},    {2.8f, 0, false, 3},  // a jump of more than 1.5
        {1.8f, 1.1, false, 3},                       // a pause of more than 1 s
    };
    MarkWorld w;
    SkidMarkSingle* strip = w.Strip();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.x);
        if (s.waitBefore > 0) w.Seconds(s.waitBefore);
        EXPECT_EQ(strip->AddSkidMark({s.x, 0, 0}, kUp, 1), s.accepted);
        EXPECT_EQ(strip->markIndex, s.sections);
    }
}

TEST(SkidMark, SectionsGoInAsQuadsAcrossTheWidthWithTheirStrength) {
    MarkWorld w;
    SkidMarkSingle* strip = w.Strip();
    strip->AddSkidMark({0, 0, 0}, kUp, 0.5f);
    strip->AddSkidMark({0, 0, 1}, kUp, 0.5f);
    // Heading +z with the ground's up: the left edge lies at -x.
    EXPECT_NEAR(strip->vertices[0].x, -0.175f, 1e-5f);
    EXPECT_NEAR(strip->vertices[1].x, 0.175f, 1e-5f);
    EXPECT_NEAR(strip->vertices[0].y, 0.01f, 1e-5f);  // raised along the normal
    EXPECT_EQ(strip->colors[2].a, 127);
    EXPECT_FLOAT_EQ(strip->uvs[2].y, 1.71f);
    EXPECT_EQ((std::vector<int>(strip->triangles.begin(), strip->triangles.begin() + 6)),
              (std::vector<int>{0, 2, 1, 2, 3, 1}));
    w.Seconds(kStep);
    EXPECT_EQ(strip->StripMesh()->vertexCount(), 100);
    EXPECT_EQ(strip->StripMesh()->bounds().size().x, 10000);
}

TEST(SkidMark, SectionsFadeInTurnAndTheStripGoesBackToThePool) {
    MarkWorld w;
    SkidMarkSingle* strip = w.Strip();
    int backs = 0;
    auto sub = strip->onMarkerBackToPool.Subscribe([&] { ++backs; });
    Lay(*strip, 4);         // sections 0..3, the first laid now
    w.Seconds(3.0 + 0.45);  // t = 0.45 into the fading: sections 0 and 1 are fading
    EXPECT_NEAR(strip->GetIntensity(0), 1 - 0.45f / 2, 0.01f);
    EXPECT_NEAR(strip->GetIntensity(1), 1 - 0.25f / 2, 0.01f);
    EXPECT_FLOAT_EQ(strip->GetIntensity(2), 1);
    w.Seconds(2.0);  // t = 2.45: section 0 is gone
    EXPECT_FLOAT_EQ(strip->GetIntensity(0), 0);
    EXPECT_TRUE(strip->entity().activeSelf());
    // 4 sections: back at 3 + 0.2 * (4 + 9) = 5.6 s
    w.Seconds(0.1);
    EXPECT_TRUE(strip->entity().activeSelf());
    w.Seconds(0.1);
    EXPECT_FALSE(strip->entity().activeSelf());
    EXPECT_EQ(backs, 1);
}

TEST(SkidMark, ALongStripKeepsItsNewestFiftySections) {
    MarkWorld w;
    SkidMarkSingle* strip = w.Strip();
    Lay(*strip, 60);
    EXPECT_EQ(strip->markIndex, 60);
    // slot 0 now holds section 50, at x = 30
    EXPECT_NEAR(strip->vertices[0].x, 30.0f, 1e-4f);
    EXPECT_NEAR(strip->vertices[19].x, 0.6f * 59, 1e-4f);
}

TEST(SkidMark, ThePoolReusesIdleStripsAndGrowsWhenNoneIsIdle) {
    MarkWorld w;
    auto* pool = engine::Entity::Create("SkidMarkPool")->AddComponent<SkidMarkPool>();
    ASSERT_EQ(SkidMarkPool::instance(), pool);
    SkidMarkSingle* a = pool->GetAEmptySkidMarkNew(0.5f);
    SkidMarkSingle* b = pool->GetAEmptySkidMarkNew(0.35f);
    EXPECT_NE(a, b);
    EXPECT_FLOAT_EQ(a->markWidth, 0.5f);
    a->entity().SetActive(false);
    EXPECT_EQ(pool->GetAEmptySkidMarkNew(0.35f), a);
    EXPECT_EQ(pool->pool.size(), 2u);

    // Carrying on after a pause: the new strip starts at the old one's newest section.
    const int first = pool->AddSkidMark({0, 0, 0}, kUp, 1, -1);
    pool->AddSkidMark({0.6f, 0, 0}, kUp, 1, first);
    w.Seconds(1.1);
    const int next = pool->AddSkidMark({1.2f, 0, 0}, kUp, 1, first);
    EXPECT_NE(next, first);
    EXPECT_EQ(pool->pool[static_cast<size_t>(next)]->markIndex, 2);
}

TEST(TerrainRoughness, TheTextureSuffixGivesTheLayersRoughness) {
    struct Case {
        const char* name;
        float roughness;
    };
    for (const Case c : {Case{"Rock_7", 0.7f}, Case{"Sand_0", 0}, Case{"Grass", 0}, Case{"Mud_x", 0},
                         Case{"Dirt_Dry_3", 0.3f}, Case{"Gravel_10", 1.0f}}) {
        SCOPED_TRACE(c.name);
        EXPECT_FLOAT_EQ(TerrainRoughnessSetter::RoughnessOfTextureName(c.name), c.roughness);
    }
}

// A 300 x 300 ground named "Terrain" at y 0, half rock ("_7") and half
// sand ("_0") along x, with the scene's pool and roughness.
struct MarkedGround : MarkWorld {
    MarkedGround() {
        data.SetTerrainLayers({engine::TerrainLayer{"Rock", "Rock_7", {15, 15}, {}},
                               engine::TerrainLayer{"Sand", "Sand_0", {15, 15}, {}}});
        data.SetAlphamapResolution(2);
        engine::AlphaMap map{2, 2, 2, std::vector<float>(8, 0)};
        for (int y = 0; y < 2; ++y) {
            map.at(y, 0, 0) = 1;  // x < 150: rock
            map.at(y, 1, 1) = 1;  // x >= 150: sand
        }
        data.SetAlphamaps(0, 0, map);
        engine::Entity* ground = engine::Entity::Create("Terrain");
        ground->transform().SetPosition({150, -0.5f, 150});
        ground->AddComponent<engine::BoxCollider>()->SetSize({300, 1, 300});
        ground->AddComponent<engine::Terrain>()->SetTerrainData(&data);
        ground->AddComponent<TerrainRoughnessSetter>();
        pool = engine::Entity::Create("SkidMarkPool")->AddComponent<SkidMarkPool>();
        Seconds(kStep);
    }
    engine::TerrainData data;
    SkidMarkPool* pool = nullptr;
};

TEST(TerrainRoughness, APointReadsTheLayerWeightsUnderItAndNothingOutsideTheMap) {
    MarkedGround g;
    const TerrainRoughnessSetter* r = TerrainRoughnessSetter::instance();
    ASSERT_NE(r, nullptr);
    EXPECT_FLOAT_EQ(r->GetRoughnessByPos({10, 0, 10}), 0.7f);
    EXPECT_FLOAT_EQ(r->GetRoughnessByPos({200, 0, 10}), 0);
    EXPECT_FLOAT_EQ(r->GetRoughnessByPos({-1, 0, 10}), 0);
    EXPECT_FLOAT_EQ(r->GetRoughnessByPos({10, 0, 300}), 0);
}

class TestBushTint : public BushTint {};

TEST(SkidMarkOrigin, ATankOnTheGroundLaysMarksOneStepAfterTakingAStripAndNoneInABush) {
    MarkedGround g;
    engine::Entity* tank = engine::Entity::Create("Tank");
    auto* tint = tank->AddComponent<TestBushTint>();
    engine::Entity* o = engine::Entity::Create("LeftSkidMark", &tank->transform());
    tank->transform().SetPosition({10, 0.05f, 10});
    auto* origin = o->AddComponent<SkidMarkOrigin>();
    g.Seconds(kStep);  // starts, takes a strip; this step lays nothing on it
    ASSERT_NE(origin->skidMark(), nullptr);
    EXPECT_EQ(origin->skidMark()->markIndex, 0);
    for (int i = 1; i <= 3; ++i) {
        tank->transform().SetPosition({10 + 0.6f * static_cast<float>(i), 0.05f, 10});
        g.Seconds(kStep);
    }
    SkidMarkSingle* strip = origin->skidMark();
    EXPECT_EQ(strip->markIndex, 3);
    EXPECT_NEAR(strip->GetIntensity(0), 0.7f, 0.01f);

    tint->onGetInBush.Invoke(true);
    for (int i = 4; i <= 6; ++i) {
        tank->transform().SetPosition({10 + 0.6f * static_cast<float>(i), 0.05f, 10});
        g.Seconds(kStep);
    }
    EXPECT_EQ(strip->markIndex, 3);

    // Lifted off the ground: nothing is laid and the strip is kept.
    tint->onGetInBush.Invoke(false);
    tank->transform().SetPosition({14.2f, 1, 10});
    g.Seconds(kStep);
    EXPECT_EQ(origin->skidMark(), strip);
    EXPECT_EQ(strip->markIndex, 3);
}

}  // namespace
}  // namespace game

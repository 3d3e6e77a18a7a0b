// The water of a custom map in a battle scene: the lattice sized to the
// map's bound, the body and its trigger fitted to the water's level, a body
// that faces out everywhere, a light tank floating in it until the water
// is taken out, a pooled water
// refitted to the next map, and template values that cannot give water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ConstructTestSupport.h"
#include "combat/construct/Construct_Water.h"
#include "combat/physics/BaseWaterSurface.h"
#include "combat/physics/DensitySetter.h"
#include "combat/physics/FloatObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "support/LogCapture.h"

namespace game::testing {
namespace {

using engine::Vector3;

constexpr const char* kWaterTemplate = "9ConstructObjects/65";
constexpr const char* kWaterID = "65";

class ConstructWater : public ConstructFixture {
protected:
    // The battle builder with the shipped water in its catalogue, on a map
    // of the bound.
    void MakeBattle(const XZPos& bound) {
        MakeModule();
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(kWaterTemplate);
        ASSERT_NE(tmpl, nullptr);
        module->AddCatalogueTemplate(*tmpl);
        root->boundXZ = bound;
    }

    // Builds the water on the cell and lets it start.
    Construct_Water* Flood(const XYZPos& cell) {
        ConstructObject* co = module->BuildObjectInRoot(kWaterID, cell, false);
        if (!co) return nullptr;
        world->AdvanceFrames(1);
        return co->GetComponent<Construct_Water>();
    }

    // A bare water object on a root of the bound, fitted at once.
    Construct_Water* BareWater(const XZPos& bound, const XYZPos& cell, float trangleL) {
        if (!root) root = world->CreateEntity("ConstructRoot")->AddComponent<ConstructRoot>();
        root->boundXZ = bound;
        engine::Entity* e = world->CreateEntity("Water");
        auto* co = e->AddComponent<ConstructObject>();
        co->MyRoot = root;
        co->pos = cell;
        auto* water = e->AddComponent<Construct_Water>();
        water->trangleL = trangleL;
        water->OnUpdateObjectBound();
        return water;
    }
};

// The body's box in its map root's space.
engine::Bounds BodyInRoot(const Construct_Water& water, const ConstructRoot& root) {
    const engine::Mesh* mesh = water.mesh.get();
    constexpr float big = std::numeric_limits<float>::max();
    Vector3 lo(big, big, big), hi(-big, -big, -big);
    for (const Vector3& v : mesh->vertices()) {
        const Vector3 p = root.transform().InverseTransformPoint(water.transform().TransformPoint(v));
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
    engine::Bounds b;
    b.SetMinMax(lo, hi);
    return b;
}

void ExpectNear(const Vector3& actual, const Vector3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

TEST_F(ConstructWater, TheLatticeFollowsTheMapsBoundAndTheTriangleSide) {
    struct Case {
        XZPos bound;
        float trangleL;
        int wCount, hCount;
        float uWidth, uHeight;
    };
    const Case cases[] = {
        {{10, 10}, 1, 30, 34, 29.6f / 29.5f, 29.6f / 34},  // w = h = 29.6
        {{1, 1}, 1, 3, 3, 2.6f / 2.5f, 2.6f / 3},          // the smallest map, w = h = 2.6
        {{24, 24}, 1, 72, 83, 71.6f / 71.5f, 71.6f / 83},  // the largest
        {{10, 4}, 2, 15, 7, 29.6f / 14.5f, 11.6f / 7},     // a wide map, larger triangles
        // Triangles larger than the map: one column and one row, never none.
        {{1, 1}, 10, 1, 1, 2.6f / 0.5f, 2.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.bound.x << " x " << c.bound.z << ", trangleL " << c.trangleL);
        Construct_Water* water = BareWater(c.bound, {0, 0, 0}, c.trangleL);
        EXPECT_EQ(water->w_count, c.wCount);
        EXPECT_EQ(water->h_count, c.hCount);
        EXPECT_FLOAT_EQ(water->uWidth, c.uWidth);
        EXPECT_FLOAT_EQ(water->uHeight, c.uHeight);
        const engine::Mesh* mesh = water->mesh.get();
        ASSERT_NE(mesh, nullptr);
        EXPECT_EQ(mesh->vertexCount(), (c.wCount + 1) * (c.hCount + 1) + 4 * (c.wCount + c.hCount + 2));
        EXPECT_EQ(mesh->triangles().size(), static_cast<size_t>(6 * (2 * c.wCount + c.hCount * (c.wCount + 2))));
    }
}

TEST_F(ConstructWater, WaterOnLevelTwoFloodsTheMapTo5_5WithWallsToUnderWaterDepthBelowLevelZero) {
    MakeBattle({10, 10});
    Construct_Water* water = Flood({3, 2, 4});
    ASSERT_NE(water, nullptr);
    const float under = water->underWaterDepth;
    EXPECT_GT(under, 0.0f);  // the shipped water reaches below the map
    ExpectNear(water->offset, {-10.3f, 1.5f, -13.3f});
    EXPECT_FLOAT_EQ(water->depth, 5.5f + under);

    // The map's cells span -1.5 .. 28.5 on x and z; the water stops 0.2 inside.
    const engine::Bounds body = BodyInRoot(*water, *root);
    ExpectNear(body.min(), {-1.3f, -under, -1.3f});
    ExpectNear(body.max(), {28.3f, 5.5f, 28.3f});

    // The trigger is exactly the body, and its surface floats bodies at 5.5.
    const engine::BoxCollider* trigger = water->TriggerVolume();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->isTrigger());
    EXPECT_TRUE(trigger->isActiveAndEnabled());
    ExpectNear(trigger->bounds().min(), body.min());
    ExpectNear(trigger->bounds().max(), body.max());
    ASSERT_NE(water->WaterSurface(), nullptr);
    EXPECT_FLOAT_EQ(water->WaterSurface()->YOffset, 1.5f);
    EXPECT_FLOAT_EQ(water->WaterSurface()->WaterY(), 5.5f);
    EXPECT_EQ(water->entity().GetComponents<engine::BoxCollider>().size(), 1u);
    EXPECT_EQ(water->entity().GetComponent<engine::MeshFilter>()->sharedMesh(), water->mesh.get());
}

TEST_F(ConstructWater, TheTopFacesUpAndEveryWallFacesOutWithNoBottom) {
    MakeBattle({3, 2});
    Construct_Water* water = Flood({1, 1, 0});
    ASSERT_NE(water, nullptr);
    const engine::Mesh& mesh = *water->mesh.get();
    const std::vector<Vector3>& v = mesh.vertices();
    const std::vector<int> tris = mesh.triangles();
    const engine::Bounds box = mesh.bounds();
    int up = 0, walls = 0;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        for (size_t k = 0; k < 3; ++k) ASSERT_TRUE(tris[i + k] >= 0 && tris[i + k] < mesh.vertexCount());
        const Vector3 a = v[static_cast<size_t>(tris[i])], b = v[static_cast<size_t>(tris[i + 1])],
                      c = v[static_cast<size_t>(tris[i + 2])];
        const Vector3 n = Vector3::Cross(b - a, c - a);
        ASSERT_GT(n.magnitude(), 1e-6f) << "a degenerate triangle at " << i;
        const Vector3 centre = (a + b + c) / 3.0f;
        if (std::abs(centre.y - box.max().y) < 1e-4f && std::abs(n.normalized().y) > 0.99f) {
            EXPECT_GT(n.y, 0.0f) << "a top triangle faces down at " << i;
            ++up;
            continue;
        }
        // A wall: level normal pointing away from the body's middle.
        EXPECT_NEAR(n.normalized().y, 0.0f, 1e-4f) << i;
        Vector3 out = centre - box.center;
        out.y = 0;
        EXPECT_GT(Vector3::Dot(n, out), 0.0f) << "a wall triangle faces in at " << i;
        ++walls;
    }
    EXPECT_EQ(up, 2 * water->w_count * water->h_count);
    EXPECT_EQ(walls, 4 * (water->w_count + water->h_count));
}

TEST_F(ConstructWater, ALightTankFloatsInItAsInTheShippedWater) {
    engine::Physics::SetGravity({0, -9.81f, 0});
    MakeBattle({3, 3});
    Construct_Water* water = Flood({1, 2, 1});
    ASSERT_NE(water, nullptr);
    // A light tank's hull: a 1 m box of the light tanks' density, 0.6.
    engine::Entity* tank = world->CreateEntity("LightTank");
    tank->transform().SetPosition({3, 9, 3});
    tank->AddComponent<engine::BoxCollider>()->SetSize({1, 1, 1});
    tank->AddComponent<engine::Rigidbody>();
    tank->AddComponent<DensitySetter>()->objectMaterialType = ObjectMaterialType::lightTank;
    world->AdvanceSeconds(30, 0.02);

    auto* floater = tank->GetComponent<FloatObject>();
    ASSERT_NE(floater, nullptr);
    EXPECT_TRUE(floater->inWater());
    EXPECT_FLOAT_EQ(floater->waterY, 5.5f);
    // 0.6 of its height under the surface, as in any water of the game.
    EXPECT_NEAR(tank->transform().position().y, 5.4f, 0.03f);
    EXPECT_NEAR(floater->InWaterPercent(), 0.6f, 0.03f);
    EXPECT_FLOAT_EQ(tank->GetComponent<engine::Rigidbody>()->drag(), 4.0f);
    ASSERT_EQ(water->WaterSurface()->floatObjects.size(), 1u);

    // The water taken out of the map lets it go: no lift, its dry drag back.
    module->DeleteObjectOutRoot(*water->GetComponent<ConstructObject>(), false);
    EXPECT_FALSE(floater->inWater());
    EXPECT_FALSE(tank->GetComponent<engine::ConstantForce>()->enabled());
    EXPECT_FLOAT_EQ(tank->GetComponent<engine::Rigidbody>()->drag(), 0.0f);
    world->AdvanceSeconds(1, 0.02);
    EXPECT_LT(tank->transform().position().y, 2.0f);  // falling
}

TEST_F(ConstructWater, APooledWaterTakenUpByTheNextMapRefitsWhenThatMapIsBuilt) {
    MakeBattle({10, 10});
    Construct_Water* water = Flood({0, 2, 0});
    ASSERT_NE(water, nullptr);
    ConstructObject* co = water->GetComponent<ConstructObject>();
    module->DeleteObjectOutRoot(*co, false);

    // The next map: another bound, the water on another cell, from the pool.
    root->boundXZ = {4, 6};
    ConstructObject* again = module->BuildObjectInRoot(kWaterID, {1, 1, 2}, true);
    ASSERT_EQ(again, co);
    module->OnBatchBuildFinshed();
    ConstructRoot::onBuildInGameScene(*world).Invoke(*root);  // as the battle builder does after a build

    EXPECT_EQ(water->w_count, 12);  // w = 11.6
    const engine::Bounds body = BodyInRoot(*water, *root);
    ExpectNear(body.min(), {-1.3f, -water->underWaterDepth, -1.3f});
    ExpectNear(body.max(), {10.3f, 3.5f, 16.3f});
    ExpectNear(water->TriggerVolume()->bounds().max(), body.max());
    EXPECT_FLOAT_EQ(water->WaterSurface()->WaterY(), 3.5f);
    EXPECT_EQ(water->entity().GetComponents<engine::BoxCollider>().size(), 1u);
    EXPECT_EQ(water->entity().GetComponents<BaseWaterSurface>().size(), 1u);
}

TEST_F(ConstructWater, TemplateValuesThatGiveNoWaterLeaveItDryWithOneError) {
    struct Case {
        const char* what;
        float trangleL;
        float underWaterDepth;
    };
    const Case cases[] = {
        {"no triangle side", 0, 0},
        {"a negative side", -1, 0},
        {"a side that is not a number", std::numeric_limits<float>::quiet_NaN(), 0},
        {"a side far too small for the map", 1e-5f, 0},
        {"walls that end above the surface", 1, -10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testsupport::LogCapture log;
        Construct_Water* water = BareWater({10, 10}, {2, 2, 2}, 1);
        ASSERT_GT(water->mesh->vertexCount(), 0);
        water->trangleL = c.trangleL;
        water->underWaterDepth = c.underWaterDepth;
        water->OnUpdateObjectBound();
        water->OnUpdateObjectBound();
        EXPECT_EQ(water->mesh->vertexCount(), 0);
        EXPECT_TRUE(water->mesh->triangles().empty());
        EXPECT_FALSE(water->TriggerVolume()->enabled());
        EXPECT_EQ(
            std::count_if(log.lines.begin(), log.lines.end(),
                          [](const auto& line) { return line.text.find("construct water") != std::string::npos; }),
            1);
        engine::Object::DestroyImmediate(&water->entity());
    }
}

}  // namespace
}  // namespace game::testing

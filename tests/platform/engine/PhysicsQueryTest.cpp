/*
 * Builds small scenes of colliders and checks what the static Physics queries report: rays,
 * sweeps, overlaps and sphere checks. Every test runs on the fixture, which owns a World and a
 * helper that places named boxes, and results are compared mainly by entity name and distance.
 * Expected numbers follow from the geometry, since a ray stops at a surface and not at a centre.
 * The last two tests also move entities after creation, where queries need Physics::SyncTransforms
 * or a World tick before they see the new poses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/TerrainCollider.h"

using namespace engine;

namespace {

// Turns a miss into "-", so tables can list a miss like any other name. This relies on a fresh
// RaycastHit having no collider.
std::string NameOf(const RaycastHit& hit) { return hit.collider ? hit.collider->entity().name() : "-"; }

class PhysicsQueryTest : public ::testing::Test {
protected:
    // gtest builds a new fixture for every test, so each test gets its own World.
    World world;

    // The box is centred on position and size is its full extent, so a unit box at z = 5 has its
    // near face at 4.5. The entity is returned for tests that move or reparent it later.
    Entity* Box(const std::string& name, const Vector3& position, const Vector3& size = Vector3::one,
                const char* layer = "Default", bool trigger = false) {
        Entity* e = Entity::Create(name);
        e->SetLayer(LayerMask::NameToLayer(layer));
        e->transform().SetPosition(position);
        auto* box = e->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        return e;
    }
};

TEST_F(PhysicsQueryTest, RayWithAMaskThatExcludesALayerPassesThroughIt) {
    Box("Bush", {0, 0, 5}, Vector3::one, "Bush");
    Box("Wall", {0, 0, 10});
    struct Case {
        uint32_t mask;
        const char* expected;
        float distance;
    };
    // The near faces lie at 5 - 0.5 = 4.5 and 10 - 0.5 = 9.5. The Tank mask matches neither box,
    // so the hit keeps its initial distance of 0.
    const Case cases[] = {
        {LayerMask::GetMask({"Default", "Bush"}), "Bush", 4.5f},
        {LayerMask::GetMask({"Default"}), "Wall", 9.5f},
        {LayerMask::GetMask({"Tank"}), "-", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RaycastHit hit;
        const bool found = Physics::Raycast(Vector3::zero, Vector3::forward, hit, Physics::kInfinity, c.mask);
        EXPECT_EQ(found, std::string(c.expected) != "-");
        EXPECT_EQ(NameOf(hit), c.expected);
        EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    }
}

TEST_F(PhysicsQueryTest, UnlimitedRayReachesAcrossTheWorldAndALimitedOneStopsShort) {
    // This box lies behind the origin, so reporting it would mean the ray also runs backwards.
    Box("Near", {0, 0, -20});
    Box("Far", {0, 0, 3000});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward * 7.0f, hit));  // any length of direction
    EXPECT_EQ(NameOf(hit), "Far");
    // Distance is in world units, not in multiples of the direction's length of 7. The tolerance
    // is wider than elsewhere because neighbouring floats near 3000 are about 0.00024 apart, more
    // than the usual 1e-4.
    EXPECT_NEAR(hit.distance, 2999.5f, 1e-2f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-5f);
    // The face is at 2999.5, so a limit of 2999 ends half a unit short and 3000 just reaches it.
    EXPECT_FALSE(Physics::Raycast(Vector3::zero, Vector3::forward, 2999.0f));
    EXPECT_TRUE(Physics::Raycast(Vector3::zero, Vector3::forward, 3000.0f));
}

TEST_F(PhysicsQueryTest, ZeroSizeBoxCastBehavesAsARay) {
    // Centre -0.5 with height 1 puts the ground's top at y = 0. The crate stands on it, spanning x
    // 2 to 4, y 0 to 2 and z -1 to 1.
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    Box("Crate", {3, 1, 0}, {2, 2, 2});
    Entity* ball = Entity::Create("Ball");
    ball->transform().SetPosition({-4, 2, 2});
    ball->AddComponent<SphereCollider>();
    ball->AddComponent<Rigidbody>();
    struct Case {
        Vector3 origin;
        Vector3 direction;
    };
    const Case cases[] = {
        {{3.5f, 40, 0.5f}, Vector3::down},  // onto the crate's top
        {{-4, 40, 2}, Vector3::down},       // onto the ball
        {{10, 40, 10}, Vector3::down},      // onto the ground
        {{-10, 1, 0}, Vector3::right},      // sideways into the crate
        {{0, 40, 0}, Vector3::up},          // into nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.origin);
        RaycastHit ray, box;
        const bool r = Physics::Raycast(c.origin, c.direction, ray);
        // A box with no extent has nothing to rotate, so the 30 degree turn must not alter the
        // result.
        const bool b = Physics::BoxCast(c.origin, Vector3::zero, c.direction, box, Quaternion::Euler(0, 30, 0));
        EXPECT_EQ(r, b);
        // When both casts miss, both hits keep their initial values, so these comparisons hold for
        // the upward case too.
        EXPECT_EQ(NameOf(ray), NameOf(box));
        EXPECT_EQ(ray.point, box.point);
        EXPECT_EQ(ray.normal, box.normal);
        EXPECT_FLOAT_EQ(ray.distance, box.distance);
        // Only the ball was given a Rigidbody, so its case checks that both casts report the same
        // body.
        EXPECT_EQ(ray.rigidbody.get(), box.rigidbody.get());
    }
}

TEST_F(PhysicsQueryTest, SweptShapesReportHowFarTheyTravelled) {
    Box("Ground", {0, -0.5f, 0}, {40, 1, 40});
    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({0, 10, 0}, 0.5f, Vector3::down, hit));
    EXPECT_EQ(NameOf(hit), "Ground");
    // The distance is that of the sphere's centre, which starts at 10 and stops one radius above
    // the ground: 10 - 0.5 = 9.5. The contact point is on the ground itself.
    EXPECT_NEAR(hit.distance, 9.5f, 0.02f);
    EXPECT_NEAR(hit.point.y, 0.0f, 0.02f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
    // The cast takes half extents, unlike BoxCollider::SetSize: the box reaches 2 below its
    // centre, so it travels 10 - 2 = 8.
    ASSERT_TRUE(Physics::BoxCast({0, 10, 0}, {1, 2, 1}, Vector3::down, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 0.02f);
    EXPECT_FALSE(Physics::SphereCast({0, 10, 0}, 0.5f, Vector3::down, hit, 9.0f)) << "too short to reach";
    EXPECT_FALSE(Physics::SphereCast({0, -0.5f, 0}, 0.5f, Vector3::up, hit)) << "starting inside reports nothing";
}

TEST_F(PhysicsQueryTest, TriggersAnswerQueriesOnlyWhenAllowed) {
    Box("Zone", {0, 0, 5}, Vector3::one, "Default", true);
    Box("Wall", {0, 0, 10});
    // The bool result can be ignored because NameOf already gives "-" for a miss.
    auto first = [](QueryTriggerInteraction q) {
        RaycastHit hit;
        Physics::Raycast(Vector3::zero, Vector3::forward, hit, Physics::kInfinity, Physics::kDefaultRaycastLayers, q);
        return NameOf(hit);
    };
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Zone");
    EXPECT_EQ(first(QueryTriggerInteraction::Ignore), "Wall");
    // Changes the global setting, which UseGlobal follows: the same call found Zone before and now
    // finds Wall. An explicit Collide still overrides it.
    Physics::SetQueriesHitTriggers(false);
    EXPECT_EQ(first(QueryTriggerInteraction::UseGlobal), "Wall");
    EXPECT_EQ(first(QueryTriggerInteraction::Collide), "Zone");
    // Without an interaction argument the overlap follows the global setting too, so the trigger
    // around this point is left out.
    EXPECT_TRUE(Physics::OverlapSphere({0, 0, 5}, 0.1f).empty());
    EXPECT_EQ(Physics::OverlapSphere({0, 0, 5}, 0.1f, Physics::kAllLayers, QueryTriggerInteraction::Collide).size(),
              1u);
}

TEST_F(PhysicsQueryTest, RaycastAllReportsEachColliderOnceNearestFirst) {
    // C is made before A, so creation order would give a different list from the expected distance
    // order.
    Box("C", {0, 0, 9});
    Box("A", {0, 0, 3});
    Entity* tank = Entity::Create("Tank");
    tank->transform().SetPosition({0, 0, 6});
    tank->AddComponent<Rigidbody>()->SetUseGravity(false);
    // Both children share the tank's Rigidbody yet are reported separately. Their centres lie at 6
    // - 0.5 = 5.5 and 6 + 0.6 = 6.6, between A and C.
    Entity* front = Entity::Create("Front", &tank->transform());
    front->AddComponent<BoxCollider>()->SetCenter({0, 0, -0.5f});
    Entity* back = Entity::Create("Back", &tank->transform());
    back->AddComponent<BoxCollider>()->SetCenter({0, 0, 0.6f});
    std::vector<std::string> names;
    for (const RaycastHit& h : Physics::RaycastAll(Vector3::zero, Vector3::forward)) names.push_back(NameOf(h));
    EXPECT_EQ(names, (std::vector<std::string>{"A", "Front", "Back", "C"}));
}

TEST_F(PhysicsQueryTest, OverlapsFindTouchingCollidersOfTheMaskInCreationOrder) {
    Box("B", {1, 0, 0});
    Box("A", {-1, 0, 0});
    Box("Shrub", {0, 0, 1}, Vector3::one, "Bush");
    Box("Away", {5, 0, 0});
    std::vector<std::string> names;
    // The nearest faces of B, A and Shrub are 0.5 from the origin, within the radius of 0.6, while
    // Away begins at x = 4.5. B comes first because it was created first.
    for (Collider* c : Physics::OverlapSphere(Vector3::zero, 0.6f)) names.push_back(c->entity().name());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A", "Shrub"}));
    names.clear();
    for (Collider* c : Physics::OverlapSphere(Vector3::zero, 0.6f, LayerMask::GetMask({"Default"})))
        names.push_back(c->entity().name());
    EXPECT_EQ(names, (std::vector<std::string>{"B", "A"}));
    // a long thin box turned to lie along z reaches only the shrub
    names.clear();
    // Turned by 90 degrees about y, the long side runs along z and at most 0.1 is left along x,
    // short of the faces of A and B at x = -0.5 and 0.5.
    for (Collider* c : Physics::OverlapBox(Vector3::zero, {1.5f, 0.1f, 0.1f}, Quaternion::Euler(0, 90, 0)))
        names.push_back(c->entity().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Shrub"}));
    // Away's top is at y = 0.5. A sphere of radius 0.2 reaches down to 0.2 from y = 0.4, but only
    // to 0.8 from y = 1.0.
    EXPECT_TRUE(Physics::CheckSphere({5, 0.4f, 0}, 0.2f));
    EXPECT_FALSE(Physics::CheckSphere({5, 1.0f, 0}, 0.2f));
}

TEST_F(PhysicsQueryTest, EveryColliderKindAnswersARayAtItsSurface) {
    Entity* e = Entity::Create("Box");
    e->AddComponent<BoxCollider>()->SetSize({1, 2, 1});
    e = Entity::Create("Sphere");
    e->transform().SetPosition({10, 0, 0});
    e->transform().SetLocalScale({2, 2, 2});
    e->AddComponent<SphereCollider>()->SetRadius(0.5f);
    e = Entity::Create("Capsule");
    e->transform().SetPosition({20, 0, 0});
    auto* capsule = e->AddComponent<CapsuleCollider>();
    capsule->SetHeight(3.0f);
    capsule->SetDirection(1);
    e = Entity::Create("Ramp");
    e->transform().SetPosition({30, 0, 0});
    // a square rising one metre per metre along x, two triangles
    e->AddComponent<MeshCollider>()->SetMesh({{-1, -1, -1}, {-1, -1, 1}, {1, 1, 1}, {1, 1, -1}}, {0, 1, 2, 0, 2, 3});
    e = Entity::Create("Terrain");
    e->transform().SetPosition({40, 0, -5});
    // A 3 by 3 grid over 10 by 10 units with one raised sample in the middle. Samples are
    // fractions of the height 4, so the peak is 0.5 * 4 = 2 at world x = 45, z = 0.
    e->AddComponent<TerrainCollider>()->SetHeights(3, {10, 4, 10}, {0, 0, 0, 0, 0.5f, 0, 0, 0, 0});

    struct Case {
        float x;
        const char* expected;
        float height;  // of the surface under x
    };
    // The sphere's radius is scaled, 0.5 * 2 = 1, and the capsule reaches half its height, 1.5.
    // The ramp's height equals its local x, 0.5. At x = 42.5 the terrain is halfway from the edge
    // sample 0 to 0.5, so 0.25 * 4 = 1.
    const Case cases[] = {{0, "Box", 1.0f},      {10, "Sphere", 1.0f},  {20, "Capsule", 1.5f},
                          {30.5f, "Ramp", 0.5f}, {45, "Terrain", 2.0f}, {42.5f, "Terrain", 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RaycastHit hit;
        ASSERT_TRUE(Physics::Raycast({c.x, 10, 0}, Vector3::down, hit));
        EXPECT_EQ(NameOf(hit), c.expected);
        EXPECT_NEAR(hit.point.y, c.height, 0.01f);
    }
    const auto* terrain = Entity::Find("Terrain")->GetComponent<TerrainCollider>();
    // The argument is a world position: 42.5 is 2.5 past the terrain's origin. The answer must
    // agree with the ray's.
    EXPECT_NEAR(terrain->SampleHeight({42.5f, 0, 0}), 1.0f, 1e-5f);
    RaycastHit ramp;
    ASSERT_TRUE(Physics::Raycast({30, 10, 0}, Vector3::down, ramp));
    // The slope of 45 degrees gives (-1, 1, 0) divided by the square root of 2. The triangles'
    // vertex order makes this upward side the front.
    EXPECT_NEAR(ramp.normal.x, -0.7071f, 1e-3f);
    EXPECT_NEAR(ramp.normal.y, 0.7071f, 1e-3f);
}

TEST_F(PhysicsQueryTest, BoundsFollowTheTransform) {
    Entity* e = Box("Crate", {5, 1, 0}, {2, 1, 4});
    auto* box = e->GetComponent<BoxCollider>();
    EXPECT_EQ(box->bounds().size(), Vector3(2, 1, 4));
    EXPECT_TRUE(Physics::Raycast({5, 10, 1.5f}, Vector3::down));
    e->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    e->transform().SetLocalScale({1, 2, 1});
    // The turn swaps the x and z sizes and the scale doubles y, so (2, 1, 4) becomes (4, 2, 2)
    // around the same centre. Bounds show this at once, before any synchronisation.
    const Bounds b = box->bounds();
    EXPECT_EQ(b.center, Vector3(5, 1, 0));
    EXPECT_EQ(b.size(), Vector3(4, 2, 2));
    EXPECT_EQ(b.min(), Vector3(3, 0, -1));
    // queries see a moved transform once synchronised (a step does it too)
    EXPECT_TRUE(Physics::Raycast({5, 10, 1.5f}, Vector3::down));
    Physics::SyncTransforms();
    // The crate now covers z -1 to 1, so z = 1.5 misses, and x 3 to 7, so x = 6.5 hits where it
    // earlier ended at 6.
    EXPECT_FALSE(Physics::Raycast({5, 10, 1.5f}, Vector3::down));
    EXPECT_TRUE(Physics::Raycast({6.5f, 10, 0}, Vector3::down));
}

// Scenery moves in the physics only when something on its way to the root
// moved: its own pose, an ancestor's, or its parent.
TEST_F(PhysicsQueryTest, SceneryFollowsEveryMoveOfItselfOrItsAncestors) {
    Entity* base = Entity::Create("Base");
    Entity* holder = Entity::Create("Holder", &base->transform());
    Entity* wall = Box("Wall", {0, 0, 10});
    // Passing true keeps the world pose, so the wall stays at z = 10 under its new parent.
    wall->transform().SetParent(&holder->transform(), true);
    Entity* elsewhere = Entity::Create("Elsewhere");
    elsewhere->transform().SetPosition({0, 0, 30});
    Box("Other", {0, 50, 0});  // scenery that never moves
    // Synchronises before casting, so a move made just before the call is seen. A miss gives -1,
    // which matches no expected distance.
    const auto distanceAhead = [] {
        Physics::SyncTransforms();
        RaycastHit hit;
        return Physics::Raycast(Vector3::zero, Vector3::forward, hit) ? hit.distance : -1.0f;
    };
    struct Case {
        const char* what;
        std::function<void()> move;
        float distance;
    };
    // The moves add up on one scene, so their order matters. The wall's centre goes 10, 12, then
    // 12 + 2 = 14, then 30 + 12 = 42 under the new parent, and finally 20 + 12 = 32. Each distance
    // is 0.5 less, for the near face.
    const Case cases[] = {
        {"nothing moved", [] {}, 9.5f},
        {"its own pose",
         [&] {
             wall->transform().SetLocalPosition({0, 0, 12});
         },
         11.5f},
        {"its grandparent",
         [&] {
             base->transform().SetPosition({0, 0, 2});
         },
         13.5f},
        {"nothing moved again", [] {}, 13.5f},
        {"a new parent, keeping the local pose", [&] { wall->transform().SetParent(&elsewhere->transform(), false); },
         41.5f},
        {"the old grandparent, no longer its own",
         [&] {
             base->transform().SetPosition({0, 0, 4});
         },
         41.5f},
        {"the new parent",
         [&] {
             elsewhere->transform().SetPosition({0, 0, 20});
         },
         31.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.move();
        EXPECT_NEAR(distanceAhead(), c.distance, 1e-4f);
        world.Tick(0.02);  // a physics step pulls the poses too
        EXPECT_NEAR(distanceAhead(), c.distance, 1e-4f);
    }
}

}  // namespace

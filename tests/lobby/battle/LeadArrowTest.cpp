/*
 * Checks where the guiding arrow lies and which way it points, first by placing it directly and
 * then by letting it follow a tank through the world's frames. The direction to the step is taken
 * on the horizontal plane only. The height comes from the tank's body, unless the ground under the
 * arrow is higher.
 */
#include <gtest/gtest.h>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "lobby/battle/LeadArrow.h"
#include "lobby/battle/TeachStep.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

// Flat ground whose top is at y 0, with a raised block whose top is at y 1
// over x from 10 to 14, and the arrow on its own.
class LeadArrowTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::WorldScope scope(world);
        // A block's position is its centre and its size the full extent: -0.5 plus half of 1 puts
        // the ground's top at 0, and 12 plus or minus 2 gives the raised block's range in x.
        Block("Ground", {0, -0.5f, 0}, {200, 1, 200});
        Block("Step", {12, 0.5f, 0}, {4, 1, 20});
        arrow = world.CreateEntity("LeadArrow")->AddComponent<LeadArrow>();
        world.AdvanceFrames(1);
    }
    void Block(const char* name, engine::Vector3 at, engine::Vector3 size) {
        engine::Entity* e = world.CreateEntity(name);
        e->transform().SetPosition(at);
        e->AddComponent<engine::BoxCollider>()->SetSize(size);
    }
    // The tolerance leaves room for expected values rounded to four digits, such as 0.7071.
    static void ExpectNear(const engine::Vector3& a, const engine::Vector3& b) {
        EXPECT_NEAR(a.x, b.x, 1e-3f);
        EXPECT_NEAR(a.y, b.y, 1e-3f);
        EXPECT_NEAR(a.z, b.z, 1e-3f);
    }

    engine::World world;
    LeadArrow* arrow = nullptr;
};

TEST_F(LeadArrowTest, LiesTwoUnitsTowardTheStepAndPointsAtItWhateverTheHeights) {
    // Each place is the body moved 2 units along the facing and raised by 0.3. On the diagonal, 2
    // times 0.7071 is 1.4142, and 5 less 1.4142 is 3.5858. On the raised block, 0.2 plus 0.3 would
    // be below the top at 1, so the arrow lies 0.1 above that top instead.
    struct Case {
        const char* what;
        engine::Vector3 body, step;
        engine::Vector3 facing, at;
    } cases[] = {
        {"ahead", {0, 0.2f, 0}, {0, 0.2f, 30}, {0, 0, 1}, {0, 0.5f, 2}},
        {"behind and far above", {0, 0.2f, 0}, {0, 40, -30}, {0, 0, -1}, {0, 0.5f, -2}},
        {"to the side, diagonally", {5, 0.2f, 5}, {-5, 0.2f, -5}, {-0.7071f, 0, -0.7071f}, {3.5858f, 0.5f, 3.5858f}},
        // The base point at x 10 lies below the block's top: lifted onto it.
        {"onto a raised block", {8, 0.2f, 0}, {30, 0.2f, 0}, {1, 0, 0}, {10, 1.1f, 0}},
    };
    // The arrow is placed by a direct call here, not from a frame of the world, so the scope names
    // the world to use.
    engine::WorldScope scope(world);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        arrow->Place(c.body, c.step);
        ExpectNear(arrow->transform().forward(), c.facing);
        ExpectNear(arrow->transform().position(), c.at);
    }
}

TEST_F(LeadArrowTest, FollowsThePlayersTankTowardTheCurrentStepEachLateFrame) {
    engine::WorldScope scope(world);
    engine::Entity* tankEntity = world.CreateEntity("PlayerTank");
    tankEntity->SetActive(false);
    tankEntity->AddComponent<netcode::NetworkIdentity>();
    auto* tank = tankEntity->AddComponent<NetTankBody>();
    // The arrow follows this child body, not the root of the tank.
    engine::Entity* body = world.CreateEntity("Body", &tankEntity->transform());
    body->AddComponent<DamperBody>();
    tankEntity->transform().SetPosition({-20, 0.2f, 0});
    tankEntity->SetActive(true);

    engine::Entity* root = world.CreateEntity("Steps");
    // The step is added before the root becomes active, so the root finds it when it starts and
    // makes it the current one.
    root->SetActive(false);
    root->AddComponent<TeachStepRoot>();
    engine::Entity* stepEntity = world.CreateEntity("Step", &root->transform());
    stepEntity->transform().SetPosition({-20, 0, -40});
    stepEntity->AddComponent<TeachStep>()->gestureType = GestureType::None;
    root->SetActive(true);
    world.AdvanceFrames(3);
    const engine::Vector3 before = arrow->transform().position();
    EXPECT_EQ(TeachStep::currentTeachStep(), stepEntity->GetComponent<TeachStep>());
    ExpectNear(before, engine::Vector3::zero);  // no player's tank yet: it stays put

    BaseCampObject::SetLocalCampObject(tank);
    world.AdvanceFrames(1);
    // Read after the frame, because the body may have moved in it and the arrow is placed late in
    // the same frame. The step lies at z -40, hence the 2 units toward negative z.
    const engine::Vector3 hull = body->transform().position();
    ExpectNear(arrow->transform().forward(), {0, 0, -1});
    ExpectNear(arrow->transform().position(), {hull.x, hull.y + 0.3f, hull.z - 2});
}

}  // namespace
}  // namespace game

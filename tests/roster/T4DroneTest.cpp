// The T4's drone keeps its own visibility: in sight while away from a tank
// hidden in a bush, hidden with it once back in its seat.
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "presentation/hud/HealthColor.h"
#include "roster/t4/T4Drone.h"

namespace game {
namespace {

TEST(T4Drone, StaysInSightWhileAwayAndHidesWithTheTankOnceBack) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Entity* tank = engine::Entity::Create("T4");
    auto* tint = tank->AddComponent<HealthColor>();
    engine::Entity* seat = engine::Entity::Create("DroneSeat", &tank->transform());
    seat->transform().SetLocalPosition(engine::Vector3(0, 1, 0));
    engine::Entity* body = engine::Entity::Create("Drone", &seat->transform());
    auto* mesh = body->AddComponent<engine::MeshRenderer>();
    auto* drone = body->AddComponent<T4Drone>();
    world.AdvanceFrames(1, 0.02);

    tint->onGetInBush.Invoke(true);
    EXPECT_FALSE(mesh->enabled()) << "seated: hidden with the tank";
    drone->LeaveTank();
    EXPECT_TRUE(mesh->enabled());
    body->transform().SetPosition(engine::Vector3(6, 3, 0));
    tint->onGetInBush.Invoke(true);
    EXPECT_TRUE(mesh->enabled()) << "away: in sight";
    drone->ReturnToTank();
    EXPECT_FALSE(mesh->enabled()) << "back while the tank is still in the bush";
    EXPECT_EQ(body->transform().position(), engine::Vector3(0, 1, 0));
    tint->onGetInBush.Invoke(false);
    EXPECT_TRUE(mesh->enabled());
}

}  // namespace
}  // namespace game

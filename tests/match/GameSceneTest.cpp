// A battle scene's own start: time scale and gravity, the host started by a
// scene opened without any network role with its mode a second of real time
// later, and the player-tank setter handing the first tank below it to the
// local player.
#include <gtest/gtest.h>

#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "match/game/GameSceneController.h"
#include "match/game/NetGameController.h"
#include "match/game/PlayerTankSetter.h"
#include "match/network/TankNetWorkManager.h"
#include "netcode/objects/NetworkIdentity.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"

namespace game {
namespace {

// At this step 0.9 seconds are about 54 frames and 0.2 seconds about 12.
constexpr double kSceneFrame = 1.0 / 60.0;

// The gravity is read back from the physics service of the row's own world after one frame, which
// gives the controller time to start.
TEST(GameScene, TheSceneSetsTimeScaleOneAndItsGravity) {
    struct Case {
        const char* what;
        BattleSceneType type;
        engine::Vector3 gravity;
    };
    // The value 7 is neither Normal nor Moon, so that row shows that the controller leaves gravity
    // alone when it knows no setting for the type.
    const Case cases[] = {
        {"normal", BattleSceneType::Normal, {0, -38, 0}},
        {"moon", BattleSceneType::Moon, {0, -8, 0}},
        {"another value keeps the engine's", static_cast<BattleSceneType>(7), engine::PhysicsWorld::kDefaultGravity},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh world for each row keeps the moon's gravity from reaching the last row, which
        // expects the engine's default.
        engine::World world;
        engine::WorldScope scope(world);
        // Starting at half speed makes the later 1.0 proof that the scene wrote the time scale,
        // not just found it there.
        engine::Time::SetTimeScale(0.5f);
        engine::Entity* e = engine::Entity::Create("GameScene");
        // The entity stays inactive while the component is added, so battleSceneType is already
        // set when the controller wakes and reads it.
        e->SetActive(false);
        e->AddComponent<GameSceneController>()->battleSceneType = c.type;
        e->SetActive(true);
        world.AdvanceFrames(1, kSceneFrame);
        EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
        const engine::Vector3 g = world.Service<engine::PhysicsWorld>().gravity();
        EXPECT_FLOAT_EQ(g.x, c.gravity.x);
        EXPECT_FLOAT_EQ(g.y, c.gravity.y);
        EXPECT_FLOAT_EQ(g.z, c.gravity.z);
    }
}

// Nothing here calls a start method on the manager: loading the scene and running one frame must
// bring up both the server and the client. The mode follows later, seen as the game state going
// from Idle to Init.
TEST(GameScene, ASceneOpenedWithoutARoleStartsTheHostAndItsModeASecondLater) {
    engine::World world;
    engine::WorldScope scope(world);
    // The root must be set before LoadScene, which reads the scene from the resources.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    auto* manager = engine::Entity::Create("TankNetworkManager")->AddComponent<TankNetWorkManager>();
    manager->SetNetworkPort(0);  // a free port
    ASSERT_TRUE(engine::SceneManager::LoadScene("Game_SA_E1_0"));
    world.AdvanceFrames(1, kSceneFrame);

    EXPECT_TRUE(manager->isServerActive());
    EXPECT_TRUE(manager->isClientActive());
    // The manager takes the opened scene as its online scene.
    EXPECT_EQ(manager->onlineScene, "Game_SA_E1_0");
    ASSERT_NE(NetGameController::instance(), nullptr);
    // The two waits close in on the one second delay: after one frame and 0.9 seconds the state is
    // still Idle, and 0.2 seconds more, about 1.12 in all, carry it past the start.
    world.AdvanceSeconds(0.9, kSceneFrame);
    EXPECT_EQ(NetGameController::instance()->State(), GameState::Idle);
    world.AdvanceSeconds(0.2, kSceneFrame);
    EXPECT_EQ(NetGameController::instance()->State(), GameState::Init);
    // The host is stopped while its world and scope still exist.
    manager->StopHost();
}

// The tank stands below the setter with a turret of its own, because the two controllers go to
// different entities: the joystick to the tank, the tap control to the turret.
TEST(GameScene, TheSetterHandsTheFirstTankBelowItToThePlayerWithControllersUnlessTold) {
    for (const bool dontAddController : {false, true}) {
        SCOPED_TRACE(dontAddController ? "the scene drives the tank" : "touch drives the tank");
        engine::World world;
        engine::WorldScope scope(world);
        engine::Entity* root = engine::Entity::Create("PlayerTankSetter");
        // This child comes before the tank, so the setter has to pass over a child without a tank.
        // It also has to switch it off, which the last check reads.
        engine::Entity* hidden = engine::Entity::Create("DisableRoot_Hint", &root->transform());
        engine::Entity* tankEntity = engine::Entity::Create("Tank", &root->transform());
        tankEntity->AddComponent<netcode::NetworkIdentity>();
        auto* tank = tankEntity->AddComponent<NetTankBody>();
        engine::Entity* turret = engine::Entity::Create("Turret", &tankEntity->transform());
        turret->AddComponent<BaseTurret>();
        // The root sleeps while the setter is added, so dontAddController is set before the setter
        // wakes and acts on it.
        root->SetActive(false);
        auto* setter = root->AddComponent<PlayerTankSetter>();
        setter->dontAddController = dontAddController;
        root->SetActive(true);

        EXPECT_EQ(PlayerTankSetter::instance(), setter);
        EXPECT_EQ(BaseCampObject::localCampObject(), tank);
        EXPECT_TRUE(tank->controledByPlayer());
        // Comparing counts instead of testing for null also catches a controller that was added
        // twice.
        const size_t inputs = dontAddController ? 0 : 1;
        EXPECT_EQ(tankEntity->GetComponents<JoyStickController>().size(), inputs);
        EXPECT_EQ(turret->GetComponents<TapTurretController>().size(), inputs);
        EXPECT_FALSE(hidden->activeSelf());
    }
}

}  // namespace
}  // namespace game

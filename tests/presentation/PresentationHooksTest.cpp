// The battle presentation's answers to the combat core, with two games side
// by side in one process: an area explosion shakes the camera of its own
// world, and a revive notice counts down on its own world's HUD and kills
// only that world's local tank.
#include <gtest/gtest.h>

#include "combat/bodies/BaseTankBody.h"
#include "combat/bodies/NetClientModule.h"
#include "combat/hooks/CombatHooks.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/life/Damage.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "netcode/objects/NetworkIdentity.h"
#include "presentation/camera/CameraController.h"
#include "presentation/fx/FireFX.h"
#include "presentation/hud/GameInfoText.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"

namespace game {
namespace {

class HookTestTank : public BaseLifeObject {};

// A battle scene's camera effects and HUD, and the local player's tank.
struct Game {
    Game() {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);  // the shipped localization table
        engine::WorldScope scope(world);
        camera = world.CreateEntity("Camera")->AddComponent<CameraController>();
        hud = world.CreateEntity("GameInfoText")->AddComponent<GameInfoText>();
        engine::Entity* e = world.CreateEntity("Tank");
        e->AddComponent<netcode::NetworkIdentity>();
        localTank = e->AddComponent<HookTestTank>();
        BaseCampObject::SetLocalCampObject(localTank);
        world.Tick(0);
    }
    engine::World world;
    CameraController* camera = nullptr;
    GameInfoText* hud = nullptr;
    HookTestTank* localTank = nullptr;
};

// Each case makes the first game's components wake first and the second's
// last, and lets either one be the game it happens in.
struct Case {
    const char* what;
    bool inFirst;
};
constexpr Case kCases[] = {{"in the game made first", true}, {"in the game made last", false}};

TEST(PresentationHooks, AnAreaExplosionShakesOnlyItsOwnWorldsCamera) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Game first;
        Game second;
        Game& exploding = c.inFirst ? first : second;
        Game& other = c.inFirst ? second : first;
        {
            engine::WorldScope scope(exploding.world);
            Damage d;
            d.isAreaDamage = true;
            d.range = 4;
            d.MakeRangeExplosion(nullptr, {0, 0, 0}, nullptr);
        }
        EXPECT_TRUE(exploding.camera->startShake);
        EXPECT_FALSE(other.camera->startShake);
    }
}

TEST(PresentationHooks, AReviveNoticeCountsDownOnItsOwnWorldsHudAndKillsItsLocalTank) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        Game first;
        Game second;
        Game& dead = c.inFirst ? first : second;
        Game& other = c.inFirst ? second : first;
        {
            engine::WorldScope scope(dead.world);
            NetClientModule::Singleton().OnRevive(ReviveNetWorkInfo{6});
        }
        EXPECT_TRUE(dead.hud->popUpShowing);
        EXPECT_EQ(dead.hud->popUpViewText, "Reviving in 6 s") << "the localized revive text";
        EXPECT_TRUE(dead.localTank->deadEventSend());
        EXPECT_FALSE(other.hud->popUpShowing);
        EXPECT_FALSE(other.localTank->deadEventSend());
    }
}

}  // namespace
}  // namespace game

namespace game {
namespace {

class HookTestTankBody : public BaseTankBody {};

TEST(PresentationHooks, ATurretTakenUpLosesItsTapInputAndItsMuzzleLooksAgainForItsNewTank) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Entity* tank = world.CreateEntity("Collector");
    tank->AddComponent<netcode::NetworkIdentity>();
    tank->AddComponent<HookTestTankBody>();
    tank->AddComponent<JoyStickController>();  // the local player's collector
    engine::Entity* turret = world.CreateEntity("TakenTurret", &tank->transform());
    turret->AddComponent<TapTurretController>();
    auto* muzzle = world.CreateEntity("Muzzle", &turret->transform())->AddComponent<FireFX>();
    world.Tick(0);
    muzzle->isLocalPlayer = false;  // as it was on the tank it was knocked off

    ASSERT_TRUE(CombatHooks::Registry().turretTakenUp);
    CombatHooks::Registry().turretTakenUp(*turret);
    world.Tick(0);
    EXPECT_EQ(turret->GetComponent<TapTurretController>(), nullptr);
    EXPECT_TRUE(muzzle->isLocalPlayer);
}

}  // namespace
}  // namespace game

// The stand-alone player's tank: the local camp object, driven by the
// player, with the joystick on the tank and tap-to-fire on its turret (which
// the battle presentation adds), each at most once, unless the scene drives
// the tank otherwise.
#include <gtest/gtest.h>

#include "combat/life/BaseLifeObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "match/game/PlayerTankSetter.h"
#include "netcode/objects/NetworkIdentity.h"
#include "presentation/input/JoyStickController.h"
#include "presentation/input/TapTurretController.h"

namespace game {
namespace {

class SetterTestTank : public BaseLifeObject {};

TEST(PlayerTankSetter, ThePlayersTankGetsEachInputOnceUnlessTheSceneDrivesIt) {
    struct Case {
        const char* what;
        bool addControllers;
        bool alreadyThere;  // the template brought both inputs
        size_t inputs;      // of each kind afterwards
    };
    const Case cases[] = {
        {"a bare tank", true, false, 1},
        {"a tank that has them", true, true, 1},
        {"driven by the scene", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::World world;
        engine::WorldScope scope(world);
        engine::Entity* e = world.CreateEntity("Tank");
        e->AddComponent<netcode::NetworkIdentity>();
        auto* tank = e->AddComponent<SetterTestTank>();
        tank->SetControledByPlayer(false);
        engine::Entity* turret = world.CreateEntity("Turret", &e->transform());
        turret->AddComponent<BaseTurret>();
        if (c.alreadyThere) {
            e->AddComponent<JoyStickController>();
            turret->AddComponent<TapTurretController>();
        }

        PlayerTankSetter::InitPlayerTank(*tank, c.addControllers);

        EXPECT_EQ(BaseCampObject::localCampObject(), tank);
        EXPECT_TRUE(tank->controledByPlayer());
        EXPECT_EQ(e->GetComponents<JoyStickController>().size(), c.inputs);
        EXPECT_EQ(turret->GetComponents<TapTurretController>().size(), c.inputs);
    }
}

}  // namespace
}  // namespace game

// The shipped generic tank: a spawnable networked tank whose turret finds
// its gun and muzzle, so battle code can run on it.
#include <gtest/gtest.h>

#include "LifeTestSupport.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

// Loads the tank template by its path, clones it into a stand-alone battle, spawns the clone on
// the server and lets one frame pass before it reads the tank's health and its turret's wiring,
// cooldown, damage and shell type.
TEST(ShippedTankTemplate, TheGenericTankSpawnsWithAWiredTurret) {
    testing::StandAloneBattle battle;
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/E1");
    ASSERT_NE(tmpl, nullptr);
    engine::Entity* e = engine::Instantiate(*tmpl);
    ASSERT_NE(e, nullptr);
    // The clone's name gains "(Clone)", while the identity checked next keeps the plain load path.
    EXPECT_EQ(e->name(), "E1(Clone)");
    EXPECT_EQ(e->GetComponent<netcode::NetworkIdentity>()->assetId(), "0Tanks/E1");
    ASSERT_TRUE(battle.server().Spawn(*e));
    battle.Frames(1);

    auto* tank = e->GetComponent<NetTankBody>();
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->CurrentHealth(), 3000);
    BaseTurret* turret = tank->turret.get();
    ASSERT_NE(turret, nullptr);
    // Both handles must be set before the next lines dereference them for the names.
    ASSERT_TRUE(turret->gunRoot && turret->shellOriginRoot);
    EXPECT_EQ(turret->gunRoot->entity().name(), "Gun");
    EXPECT_EQ(turret->shellOriginRoot->entity().name(), "Muzzle");
    EXPECT_FLOAT_EQ(turret->fireCD.totalCDTime, 1.0f);
    EXPECT_EQ(turret->shellDamage.damage, 1000);
    EXPECT_EQ(turret->ShellType(), ExplosionObjectType::SS);
}

}  // namespace
}  // namespace game

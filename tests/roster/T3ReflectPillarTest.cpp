// The T3's reflect pillar: its collider stands only while the pillar is at
// the target, its range finder unfolds and folds, the tank gets its speed
// back as the pillar returns, and a tank that dies with the pillar out
// takes it down at once.
#include <gtest/gtest.h>

#include "combat/bodies/NetTankBody.h"
#include "combat/bodies/TankFlyOutObject.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/CapsuleCollider.h"
#include "netcode/objects/NetworkIdentity.h"
#include "roster/t3/T3ReflectPillarCtrl.h"
#include "roster/t3/T3Turret.h"

namespace game {
namespace {

class PillarTestTank : public NetTankBody {};

class T3ReflectPillarTest : public ::testing::Test {
protected:
    T3ReflectPillarTest() {
        engine::Entity* tankEntity = engine::Entity::Create("T3");
        tankEntity->AddComponent<netcode::NetworkIdentity>();
        tank = tankEntity->AddComponent<PillarTestTank>();
        engine::Entity* turretEntity = engine::Entity::Create("Turret", &tank->transform());
        turret = turretEntity->AddComponent<T3Turret>();
        engine::Entity* seat = engine::Entity::Create("PillarSeat", &turret->transform());
        engine::Entity* part = engine::Entity::Create("Pillar", &seat->transform());
        collider = part->AddComponent<engine::CapsuleCollider>();
        pillar = turretEntity->AddComponent<T3ReflectPillarCtrl>();
        pillar->flyOutObject = part->AddComponent<TankFlyOutObject>();
        Seconds(0.02);
    }
    void Seconds(double s) { world.AdvanceSeconds(s, 0.02); }

    engine::World world;
    engine::WorldScope scope{world};
    PillarTestTank* tank = nullptr;
    T3Turret* turret = nullptr;
    engine::CapsuleCollider* collider = nullptr;
    T3ReflectPillarCtrl* pillar = nullptr;
};

TEST_F(T3ReflectPillarTest, TheColliderStandsOnlyAtTheTargetAndTheSpeedComesBackOnTheWayHome) {
    EXPECT_FALSE(collider->enabled()) << "seated";
    tank->SpeedMultiCtrl = 0.3f;  // the skill's slow-down
    turret->OpenReflectPillarSystem(engine::Vector3(0, 0, 8));
    Seconds(0.5);
    EXPECT_FALSE(collider->enabled()) << "flying out";
    Seconds(1.0);
    EXPECT_TRUE(collider->enabled()) << "at the target";
    EXPECT_EQ(tank->SpeedMultiCtrl, 0.3f);
    Seconds(4.0);
    EXPECT_EQ(pillar->CtrlState(), TankFlyOutCtrl::State::FlyBack);
    EXPECT_FALSE(collider->enabled());
    EXPECT_EQ(tank->SpeedMultiCtrl, 1.0f);
    Seconds(1.0);
    EXPECT_EQ(pillar->CtrlState(), TankFlyOutCtrl::State::Idle);
}

TEST_F(T3ReflectPillarTest, ATankThatDiesWithThePillarOutTakesItDown) {
    engine::Handle<engine::Entity> part(&pillar->flyOutObject->entity());
    turret->OpenReflectPillarSystem(engine::Vector3(0, 0, 8));
    Seconds(2.0);
    turret->OnDead();
    Seconds(0.02);
    EXPECT_FALSE(part);
    EXPECT_TRUE(pillar->hasDead);
}

}  // namespace
}  // namespace game

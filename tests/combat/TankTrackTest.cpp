#include <gtest/gtest.h>

#include "LifeTestSupport.h"
#include "TankTestSupport.h"
#include "combat/bodies/TankTrack.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Renderer.h"

namespace game {
namespace {

using engine::Quaternion;
using engine::Vector3;
using testing::StandAloneBattle;
using testing::TestNetTank;

// A tank with one track of two wheels of the default radius.
struct TrackedTank {
    TrackedTank() : tank(battle.Spawn<TestNetTank>(1)) {
        engine::Entity* e = engine::Entity::Create("TrackL", &tank->transform());
        e->AddComponent<engine::MeshRenderer>();
        track = e->AddComponent<TankTrack>();
        TankWheelsGroup group;
        for (int i = 0; i < 2; ++i) {
            wheels[i] = &engine::Entity::Create("Wheel", &e->transform())->transform();
            group.wheelsTrans.emplace_back(wheels[i]);
        }
        track->wheelGroups.push_back(group);
        Frames(1);
    }
    void Frames(int n) { battle.world->AdvanceFrames(n, 0.02); }
    // Drives forward for n frames of one physics step each.
    void Drive(int n) {
        for (int i = 0; i < n; ++i) {
            tank->JoyStickMove({0, 1});
            Frames(1);
        }
    }
    float Offset() { return track->entity().GetComponent<engine::MeshRenderer>()->material()->mainTextureOffset().y; }
    // The wheel's turn about its right axis, in degrees (-180..180].
    float WheelTurn(int i) {
        float angle = 0;
        Vector3 axis;
        wheels[i]->localRotation().ToAngleAxis(angle, axis);
        if (angle > 180) angle -= 360;
        return axis.x < 0 ? -angle : angle;
    }

    StandAloneBattle battle;
    TestNetTank* tank;
    TankTrack* track = nullptr;
    engine::Transform* wheels[2] = {};
};

TEST(TankTrack, OneTextureRepeatOfTravelScrollsOnceAndTurnsTheWheelsBy328Degrees) {
    TrackedTank t;
    t.track->UpdateTankTrackByMoveDis(0.903f / 2);
    EXPECT_NEAR(t.Offset(), -0.5f, 1e-5f);
    t.track->UpdateTankTrackByMoveDis(0.903f / 2);
    EXPECT_NEAR(t.Offset(), 0.0f, 1e-5f);  // one whole repeat: back where it was
    // 0.903 / 0.1575 rad = 328.5 degrees forward, i.e. -31.5 as the shorter turn
    EXPECT_NEAR(t.WheelTurn(0), 328.5f - 360, 0.05f);
    EXPECT_NEAR(t.WheelTurn(1), 328.5f - 360, 0.05f);
}

TEST(TankTrack, TheSpeedRollsItOnlyWhileDrivingAndBackwardsAfterAReverseMoveOrDeath) {
    TrackedTank t;
    t.tank->SetSpeed(6);
    t.Frames(10);  // standing: nothing rolls
    EXPECT_FLOAT_EQ(t.Offset(), 0);
    t.Drive(5);
    EXPECT_NEAR(t.Offset(), -6.0f * 0.02f * 5 / 0.903f, 1e-4f);

    t.tank->onMove.Invoke({0, 1}, false);
    EXPECT_FALSE(t.track->moveFoward);
    t.tank->onMove.Invoke({0, 1}, true);
    EXPECT_TRUE(t.track->moveFoward);
    t.tank->onDead.Invoke(DeadType::DamageDead);
    EXPECT_FALSE(t.track->moveFoward);

    // Backwards: the texture scrolls the other way and the wheels turn back.
    TrackedTank back;
    back.track->UpdateTankTrackByMoveDis(-0.3f);
    EXPECT_NEAR(back.Offset(), 0.3f / 0.903f, 1e-5f);
    EXPECT_NEAR(back.WheelTurn(0), -0.3f / 0.1575f * 57.29578f, 0.05f);
}

TEST(TankTrack, MeasuredTravelCountsSidewaysAsForwardAndPushesAtTheNextMove) {
    TrackedTank t;
    t.track->SetAutoCalculateDis(true);
    Vector3 before = t.track->transform().position();
    t.tank->transform().SetPosition(t.tank->transform().position() + Vector3(0.3f, 0, 0));  // at right angles
    t.Drive(1);
    float travelled = (t.track->transform().position() - before).magnitude();
    EXPECT_GT(travelled, 0.3f);
    EXPECT_NEAR(t.Offset(), -travelled / 0.903f, 1e-4f);

    const float offset = t.Offset();
    before = t.track->transform().position();
    t.tank->transform().SetPosition(t.tank->transform().position() - Vector3(0, 0, 0.5f));  // pushed back, standing
    t.Frames(3);
    EXPECT_FLOAT_EQ(t.Offset(), offset);
    t.Drive(1);  // the push and the drive are one measured step, backwards overall
    travelled = (t.track->transform().position() - before).magnitude();
    EXPECT_NEAR(t.Offset(), offset + travelled / 0.903f, 1e-4f);
}

TEST(TankTrack, DisableChildrenMeshesHidesEveryMeshBelowIt) {
    StandAloneBattle battle;
    engine::Entity* root = engine::Entity::Create("Root");
    auto* own = root->AddComponent<engine::MeshRenderer>();
    auto* child = engine::Entity::Create("Child", &root->transform())->AddComponent<engine::MeshRenderer>();
    root->AddComponent<DisableChildrenMeshes>();
    EXPECT_FALSE(own->enabled());
    EXPECT_FALSE(child->enabled());
}

}  // namespace
}  // namespace game

#include <functional>

#include <gtest/gtest.h>

#include "combat/bodies/BaseTankBody.h"
#include "combat/physics/DamperBody.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/BoxCollider.h"
#include "presentation/fx/FireFX.h"
#include "presentation/fx/PunchFX.h"

namespace game {
namespace {

using engine::Vector3;

class RecoilTestTank : public BaseTankBody {};

// An airborne tank (no gravity, nothing below) with a suspension model and
// a muzzle turned 30° right of the hull, so a recoil shows as a push.
struct AirborneTank {
    engine::World world;
    engine::WorldScope scope{world};
    engine::Rigidbody* body = nullptr;
    engine::Entity* muzzle = nullptr;

    AirborneTank() {
        engine::Physics::SetGravity({0, 0, 0});
        engine::Entity* hull = world.CreateEntity("Tank");
        hull->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 3});
        body = hull->AddComponent<engine::Rigidbody>();
        body->SetMass(2);
        hull->AddComponent<RecoilTestTank>();
        engine::Entity* model = world.CreateEntity("Body", &hull->transform());
        auto* damper = model->AddComponent<DamperBody>();
        engine::Handle<engine::Transform>* corners[] = {&damper->targetFl, &damper->targetFr, &damper->targetBl,
                                                        &damper->targetBr};
        const Vector3 at[] = {{-0.8f, 0, 1.2f}, {0.8f, 0, 1.2f}, {-0.8f, 0, -1.2f}, {0.8f, 0, -1.2f}};
        engine::Entity* holder = world.CreateEntity("Corners", &hull->transform());
        for (int i = 0; i < 4; ++i) {
            engine::Entity* e = world.CreateEntity("Corner", &holder->transform());
            e->transform().SetLocalPosition(at[i]);
            *corners[i] = &e->transform();
        }
        muzzle = world.CreateEntity("Muzzle", &model->transform());
        muzzle->transform().SetLocalRotation(engine::Quaternion::Euler(0, 30, 0));
        world.AdvanceFrames(3, 0.02);  // started
    }
    Vector3 Push(const std::function<void()>& fire) {
        const Vector3 before = body->velocity();
        fire();
        return body->velocity() - before;
    }
};

void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(FireFX, MuzzleAndPunchEffectsRecoilTheirTankAlongTheMuzzle) {
    {
        AirborneTank tank;
        auto* fx = tank.muzzle->AddComponent<FireFX>();
        const Vector3 forward = tank.muzzle->transform().forward();
        ExpectNear(tank.Push([&] { fx->StartFX(); }), forward * (-10.0f / 2));
    }
    {
        AirborneTank tank;
        auto* fx = tank.muzzle->AddComponent<PunchFX>();
        const Vector3 forward = tank.muzzle->transform().forward();
        ExpectNear(tank.Push([&] { fx->StartPunchFX(); }), forward * (-10.0f / 2));
    }
}

TEST(FireFX, AnEffectOutsideATankOnlyPlays) {
    engine::World world;
    engine::WorldScope scope{world};
    auto* fx = world.CreateEntity("Loose")->AddComponent<FireFX>();
    fx->StartFX();
    EXPECT_TRUE(fx->entity().activeSelf());
}

}  // namespace
}  // namespace game

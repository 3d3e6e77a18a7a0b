/*
 * Checks what a shot does besides damage: it pushes the firing tank back, kicks the camera and
 * flashes at the muzzle. The recoil and camera tests put an effect on the muzzle of a weightless
 * tank, start it and read the velocity or camera state in the same frame. The flash test needs no
 * tank and steps the clock by hand to either side of the 0.2 s mark. Where the effect looks up its
 * surroundings, components are added first and a frame is run before the shot.
 */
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
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "presentation/camera/CameraController.h"
#include "presentation/fx/FireFX.h"
#include "presentation/input/JoyStickController.h"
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
        // Without gravity the only change in velocity comes from the shot.
        engine::Physics::SetGravity({0, 0, 0});
        engine::Entity* hull = world.CreateEntity("Tank");
        hull->AddComponent<engine::BoxCollider>()->SetSize({2, 1, 3});
        body = hull->AddComponent<engine::Rigidbody>();
        // The mass divides the recoil: an impulse of 10 on a mass of 2 changes the speed by 5.
        body->SetMass(2);
        hull->AddComponent<RecoilTestTank>();
        engine::Entity* model = world.CreateEntity("Body", &hull->transform());
        auto* damper = model->AddComponent<DamperBody>();
        // The handles and the positions below are paired by index, front left, front right, back
        // left, back right, so both lists must keep the same order.
        engine::Handle<engine::Transform>* corners[] = {&damper->targetFl, &damper->targetFr, &damper->targetBl,
                                                        &damper->targetBr};
        const Vector3 at[] = {{-0.8f, 0, 1.2f}, {0.8f, 0, 1.2f}, {-0.8f, 0, -1.2f}, {0.8f, 0, -1.2f}};
        // The corners hang under the hull and not under the model, so the suspension's movement of
        // the model does not carry its own targets along.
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
    // Returns the change in velocity without running a frame, so the recoil has to act within the
    // call itself.
    Vector3 Push(const std::function<void()>& fire) {
        const Vector3 before = body->velocity();
        fire();
        return body->velocity() - before;
    }
};

void ExpectFxNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(FireFX, MuzzleAndPunchEffectsRecoilTheirTankAlongTheMuzzle) {
    {
        AirborneTank tank;
        auto* fx = tank.muzzle->AddComponent<FireFX>();
        // Read before the shot. With the muzzle turned 30 degrees, forward is about (0.5, 0,
        // 0.87), so the push is about (-2.5, 0, -4.33); a recoil along the hull would have no x
        // part.
        const Vector3 forward = tank.muzzle->transform().forward();
        ExpectFxNear(tank.Push([&] { fx->StartFX(); }), forward * (-10.0f / 2));
    }
    {
        // A new tank, so no speed or tilt from the first shot carries over.
        AirborneTank tank;
        auto* fx = tank.muzzle->AddComponent<PunchFX>();
        const Vector3 forward = tank.muzzle->transform().forward();
        ExpectFxNear(tank.Push([&] { fx->StartPunchFX(); }), forward * (-10.0f / 2));
    }
}

TEST(FireFX, OnlyTheLocalPlayersOwnMuzzleKicksTheCameraBack) {
    struct Case {
        const char* what;
        bool joystick;
        bool kicks;
    };
    for (const Case& c : {Case{"driven by the joystick", true, true}, Case{"anyone else's", false, false}}) {
        SCOPED_TRACE(c.what);
        AirborneTank tank;
        auto* camera = tank.world.CreateEntity("Rig")->AddComponent<CameraController>();
        // The joystick sits on the hull and the effect on the muzzle two levels below, so the
        // effect has to look up through its parents to know whose shot it is.
        if (c.joystick) tank.body->entity().AddComponent<JoyStickController>();
        auto* fx = tank.muzzle->AddComponent<FireFX>();
        // The effect settles whether it is the local player's during this frame, so the joystick
        // must be there before it.
        tank.world.AdvanceFrames(1, 0.02);
        EXPECT_EQ(fx->isLocalPlayer, c.kicks);
        fx->StartFX();
        EXPECT_EQ(camera->startRecoil, c.kicks);
        if (c.kicks) {
            EXPECT_NEAR(camera->recoilPos.magnitude(), 0.32f, 1e-5f);
        }
    }
}

TEST(FireFX, TheFlashFadesOutIn200MillisecondsAndTheSplashHidesAfterItsDuration) {
    engine::World world;
    engine::WorldScope scope{world};
    engine::Entity* muzzle = world.CreateEntity("Muzzle");
    auto* splash = muzzle->AddComponent<engine::MeshRenderer>();
    // The splash and the light both start disabled, so finding them enabled proves that the shot
    // turned them on. The splash is not handed to the effect, which finds the renderer on its own
    // entity.
    splash->SetEnabled(false);
    auto* fx = muzzle->AddComponent<FireFX>();
    fx->light = world.CreateEntity("Flash", &muzzle->transform())->AddComponent<engine::Light>();
    fx->light->SetEnabled(false);
    fx->lightIntensity = 2;
    world.AdvanceFrames(1, 0.02);
    fx->StartFX();
    EXPECT_TRUE(fx->light->enabled());
    EXPECT_TRUE(splash->enabled());
    world.AdvanceFrames(5, 0.02);
    // The fade is linear from the set intensity of 2: after 0.1 of 0.2 s, 2 * (1 - 0.5) = 1.
    EXPECT_NEAR(fx->light->intensity, 1.0f, 1e-4f) << "half way after 0.1 s";
    // 9 frames make 0.18 s and the next two 0.22 s, so no check falls on the 0.2 s limit itself,
    // where rounding would decide.
    world.AdvanceFrames(4, 0.02);
    EXPECT_TRUE(splash->enabled()) << "not more than 0.2 s yet";
    world.AdvanceFrames(2, 0.02);
    EXPECT_FALSE(fx->light->enabled());
    EXPECT_FLOAT_EQ(fx->light->intensity, 0.0f);
    EXPECT_FALSE(splash->enabled());
    EXPECT_FLOAT_EQ(fx->i, 0.0f);
}

}  // namespace
}  // namespace game

// The graphics quality level: the device's stored choice, the automatic
// choice from the first seconds' frame rate, and the per-object setters.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Application.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/core/QualityController.h"
#include "presentation/NamedScenes.h"
#include "presentation/quality/FPSText.h"
#include "presentation/quality/QualitySetButton.h"
#include "presentation/quality/QualitySetters.h"
#include "presentation/quality/SimpleProjectorShadow.h"
#include "combat/physics/DamperBody.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Light.h"

namespace game {
namespace {

// The fixture of the quality tests. Its members are made in the order written and go in reverse:
// the empty device store and the temporary resource root come first and outlast the world, so
// nothing in the world runs after the root and the store have been put back. The controller is not
// started here but by a call, which leaves a test free to look at the store before a level is
// written.
struct QualityRun {
    testsupport::NamedScenes scenes{{"Game_SA_E1_1"}};
    engine::World world;
    engine::WorldScope scope{world};

    QualityRun() {
        // The temporary root replaces the game's resources, so the two water materials have to be
        // written into it. Their shader names differ, which lets a test tell from the name alone
        // which of the two is in use.
        scenes.Write("13Material/Tank_Water.mat", R"({ "shader": "Tank/Water" })");
        scenes.Write("13Material/Tank_Water_Simple.mat", R"({ "shader": "Tank/WaterSimple" })");
        EXPECT_TRUE(scenes.Load("Game_SA_E1_1"));
    }
    void StartController() {
        world.CreateEntity("Quality")->AddComponent<QualityController>();
        world.AdvanceFrames(1);
    }
    ~QualityRun() {
        // The level and the frame rate are static settings that outlive the world, so they are put
        // back for the next test.
        engine::QualitySettings::SetQualityLevel(2);
        engine::Application::SetTargetFrameRate(-1);
    }
};

TEST(Quality, AFreshDeviceStartsAtTheHighLevelWithSixtyFramesAndStoresIt) {
    QualityRun run;
    // Without this check the level 2 below could come from an old stored value instead of the
    // default for an empty store.
    EXPECT_FALSE(LocalDBCtrl::HasKey("QualityLevel"));
    run.StartController();
    EXPECT_EQ(QualityController::currentLevel(), 2);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 2);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    EXPECT_EQ(LocalDBCtrl::GetInt("QualityLevel"), 2);

    // Every set is applied and announced, the same level again too.
    int announced = 0;
    // Subscribed after the controller has started, so the count holds only the two calls below.
    // Both ask for level 1, and the second must count although it changes nothing.
    auto sub = QualityController::onSetQuality().Subscribe([&](int) { ++announced; });
    QualityController::SetBaseSystemQuality(1);
    EXPECT_EQ(engine::Application::targetFrameRate(), 40);
    QualityController::SetBaseSystemQuality(1);
    EXPECT_EQ(announced, 2);
    EXPECT_EQ(LocalDBCtrl::GetInt("QualityLevel"), 1);
}

TEST(Quality, TheFirstFiveSecondsAverageChooseTheLevelOncePerDevice) {
    struct Case {
        double framesPerSecond;
        int level;
        int target;
    };
    // A little above each whole rate, so that the truncated sample is it.
    const Case cases[] = {{44.3, 0, 30}, {50.3, 1, 40}, {55.3, 2, 60}, {15.3, 2, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.framesPerSecond);
        // A new run for each case empties the device store, because an AutoSetQuality flag left by
        // the case before would stop the automatic choice.
        QualityRun run;
        run.StartController();
        auto* fps = run.world.CreateEntity("FPS")->AddComponent<FPSText>();
        // Six seconds cover the five that are measured and the frames skipped at the start. At
        // 44.3 frames per second about 265 frames pass, which is two full blocks of 100.
        run.world.AdvanceSeconds(6, 1.0 / c.framesPerSecond);
        EXPECT_FALSE(fps->tryToAutoSet);
        EXPECT_EQ(QualityController::currentLevel(), c.level);
        EXPECT_EQ(engine::Application::targetFrameRate(), c.target);
        EXPECT_TRUE(LocalDBCtrl::GetBool("AutoSetQuality"));
        // At 15.3 frames per second only about 91 frames pass in six seconds, less than one block.
        // The average therefore stays at 60, and this very slow device ends up at the high level.
        if (c.framesPerSecond < 20) {
            EXPECT_EQ(fps->aveFPS, 60) << "no block of 100 frames completed";
        }

        // Once chosen, never again: a second frame-rate text on a slow
        // device leaves the player's choice alone.
        QualityController::SetBaseSystemQuality(2);
        // This text shares the device store of the first one, where AutoSetQuality is already
        // true. At 20.3 frames per second about 121 frames pass, enough for a block of 100, unlike
        // in the 15.3 case.
        auto* again = run.world.CreateEntity("FPS2")->AddComponent<FPSText>();
        run.world.AdvanceSeconds(6, 1.0 / 20.3);
        EXPECT_FALSE(again->tryToAutoSet);
        EXPECT_EQ(QualityController::currentLevel(), 2);
    }
}

TEST(Quality, TheFrameRateTextChangesAtMostEveryHalfSecond) {
    QualityRun run;
    auto* e = run.world.CreateEntity("FPS");
    auto* text = e->AddComponent<engine::Text>();
    e->AddComponent<FPSText>();
    run.world.AdvanceFrames(4 + 30, 1.0 / 60.3);  // just under 0.5 s after the skipped frames
    EXPECT_EQ(text->text(), "");
    // The 30 counted frames so far make 30 / 60.3 = 0.498 s. One more makes 0.514 s, which passes
    // the half second, and the rate of 60.3 is shown cut to a whole number.
    run.world.AdvanceFrames(1, 1.0 / 60.3);
    EXPECT_EQ(text->text(), "60");
}

TEST(Quality, SettersAdaptObjectsAndASwitchUpRestoresOnlyTheWater) {
    QualityRun run;
    run.StartController();
    engine::Texture* tex = run.world.CreateObject<engine::Texture>("Bricks", 4, 4);
    auto* body = run.world.CreateEntity("Prop");
    auto* renderer = body->AddComponent<engine::MeshRenderer>();
    auto* original = run.world.CreateObject<engine::Material>(engine::Shader::Find("Standard"));
    // The texture is set so that the test can see it carried over to the simpler material that
    // replaces this one at the low level.
    original->SetMainTexture(tex);
    renderer->SetSharedMaterial(original);
    body->AddComponent<MaterialQualitySetter>();
    auto* water = run.world.CreateEntity("Water");
    auto* waterRenderer = water->AddComponent<engine::MeshRenderer>();
    water->AddComponent<WaterQualitySetter>();
    auto* ground = run.world.CreateEntity("Ground");
    auto* terrain = ground->AddComponent<engine::Terrain>();
    ground->AddComponent<TerrainQualitySetter>();
    run.world.AdvanceFrames(1);
    EXPECT_EQ(renderer->sharedMaterial(), original) << "nothing changes at the high level";
    ASSERT_TRUE(waterRenderer->sharedMaterial());
    EXPECT_EQ(waterRenderer->sharedMaterial()->shader()->name(), "Tank/Water");

    // The toggles of the settings: only the one of the level in force is on.
    auto* lowToggle = run.world.CreateEntity("Low");
    auto* toggle = lowToggle->AddComponent<engine::Toggle>();
    // Turned off silently first, so that switching it on below is a real change and notifies the
    // button.
    toggle->SetIsOnWithoutNotify(false);
    auto* button = lowToggle->AddComponent<QualitySetButton>();
    button->qualityType = QualityType::LowQuality;
    // Awake is called by hand once qualityType is set, since no frame runs before the checks. With
    // level 2 in force the toggle of the low level has to stay off.
    button->Awake();
    EXPECT_FALSE(toggle->isOn());
    // Switching the toggle on sets the level through the button. No frame runs before the checks
    // that follow, so the controller must announce the level and the setters must swap their
    // materials within this call.
    toggle->SetIsOn(true);
    EXPECT_EQ(QualityController::currentLevel(), 0);
    EXPECT_EQ(engine::Application::targetFrameRate(), 30);

    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->shader()->name(), "Mobile/Diffuse");
    EXPECT_EQ(renderer->sharedMaterial()->mainTexture(), tex);
    EXPECT_EQ(waterRenderer->sharedMaterial()->shader()->name(), "Tank/WaterSimple");
    ASSERT_TRUE(terrain->materialTemplate());
    const std::string legacy = terrain->materialTemplate()->shader()->name();

    // On the way up only the water gets its full material back. The prop does not return to its
    // original Standard material, and the terrain keeps the shader name noted just above.
    QualityController::SetBaseSystemQuality(2);
    EXPECT_EQ(waterRenderer->sharedMaterial()->shader()->name(), "Tank/Water");
    EXPECT_EQ(renderer->sharedMaterial()->shader()->name(), "Mobile/Diffuse");
    EXPECT_EQ(terrain->materialTemplate()->shader()->name(), legacy);

    // A disabled setter no longer follows the changes.
    water->GetComponent<WaterQualitySetter>()->SetEnabled(false);
    // Level 0 swapped the water's material earlier in this test, so an unchanged shader here is
    // due to the disabled setter.
    QualityController::SetBaseSystemQuality(0);
    EXPECT_EQ(waterRenderer->sharedMaterial()->shader()->name(), "Tank/Water");
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A tank hull with a rendered body (its suspension model) and a blob shadow.
TEST(BlobShadow, ShowsOnlyAtTheLowestLevelFollowsTheHullsYawAndGoesWithTheHull) {
    QualityRun run;
    run.StartController();
    engine::Entity* tank = run.world.CreateEntity("Tank");
    engine::Entity* body = run.world.CreateEntity("Body", &tank->transform());
    body->AddComponent<DamperBody>();
    engine::Entity* shadowEntity = run.world.CreateEntity("Shadow", &tank->transform());
    auto* projector = shadowEntity->AddComponent<engine::Projector>();
    auto* shadow = shadowEntity->AddComponent<SimpleProjectorShadow>();
    run.world.AdvanceFrames(2);
    EXPECT_EQ(shadowEntity->transform().parent(), nullptr) << "it leaves the hull";
    EXPECT_FALSE(projector->enabled()) << "hidden at the high level";

    QualityController::SetBaseSystemQuality(0);
    run.world.AdvanceFrames(2);
    EXPECT_TRUE(projector->enabled());
    // Turned by 90 degrees and tilted by 20, the body's forward direction has about 0.94 along x
    // and 0.34 off the level. Flattened and brought back to length 1 it is (1, 0, 0), which the
    // shadow's up must match. Without the flattening, x would be 0.94.
    body->transform().SetRotation(engine::Quaternion::Euler(20, 90, 0));  // tilted and turned east
    tank->transform().SetPosition({3, 1, 4});
    run.world.AdvanceFrames(1);
    const engine::Vector3 up = shadowEntity->transform().rotation() * engine::Vector3::up;
    EXPECT_NEAR(up.x, 1, 1e-3f) << "the hull's heading, flattened";
    EXPECT_NEAR(up.y, 0, 1e-3f);
    const engine::Vector3 at = shadowEntity->transform().position();
    // The shadow hangs 0.4 above the hull, which stands at height 1.
    EXPECT_NEAR(at.y, 1.4f, 1e-3f);
    EXPECT_NEAR(projector->farClipPlane, SimpleProjectorShadow::kMaxDepth, 1e-3f) << "no ground below";
    EXPECT_TRUE(shadow->notInBush);

    // The shadow is no longer a child of the hull, so destroying the hull does not take it along.
    // It has to notice the loss itself, and the frames that follow give it time to do so.
    engine::Object::DestroyImmediate(tank);
    run.world.AdvanceFrames(2);
    EXPECT_EQ(engine::Entity::Find("Shadow"), nullptr);
}

}  // namespace
}  // namespace game

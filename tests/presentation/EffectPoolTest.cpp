// The effect pool and the effect components on the manual clock: pools by
// name built once the templates are loaded, growth on a fourth use, the way
// back to the pool (auto-recycle, a lost holder, a stop, a scene load) and
// the timing of the effects that sit on tank models.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"
#include "combat/fx/TrailFX.h"
#include "combat/loading/SourcesLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/scene/SceneManager.h"
#include "presentation/camera/CameraController.h"
#include "presentation/fx/DeadFX.h"
#include "presentation/fx/FXSoundGroup.h"
#include "presentation/fx/PunchFX.h"
#include "presentation/fx/WormHoleFX.h"
#include "support/TempDir.h"

namespace game {
namespace {

using engine::Vector3;

// Compares each axis on its own and without stopping, so one failure shows every component that is
// off.
void ExpectPoolNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// The loader's effect templates, a battle camera and a pool that outlives
// scene loads, as the start scene makes it.
class EffectPool : public ::testing::Test {
protected:
    void SetUp() override {
        // The templates are inactive, so an instance made from one starts out switched off until
        // it is played.
        blast = engine::ParseEntityTemplate(
            "Blast",
            R"({"name": "Blast", "active": false, "components": [{"type": "PooledFX"}, {"type": "ParticleSystem"}]})");
        dead = engine::ParseEntityTemplate(
            "DeadFX",
            R"({"name": "DeadFX", "active": false, "components": [{"type": "DeadFX"}, {"type": "ParticleSystem"}]})");
        trail = engine::ParseEntityTemplate("SmokeTrailFX", R"({"name": "SmokeTrailFX", "active": false,
                "components": [{"type": "TrailFX"}, {"type": "TrailRenderer"}, {"type": "ParticleSystem"}]})");
        // The loader's table holds plain pointers into the fixture's unique_ptrs. They stay valid
        // only while the fixture lives, which is why TearDown empties the table.
        SourcesLoader::dicFX() = {{"Blast", blast.get()}, {"DeadFX", dead.get()}, {"SmokeTrailFX", trail.get()}};
        // The flag starts false, so the frame below runs with templates listed but not declared
        // loaded, the state the first test needs.
        SourcesLoader::SetAllFXesLoaded(false);
        // The death effect's test reads the shake flag of this camera, so a controller has to
        // exist before the effect plays.
        camera = world.CreateEntity("Rig")->AddComponent<CameraController>();
        engine::Entity* e = world.CreateEntity("FXPool");
        // Keeps the pool, and the idle effects parented under it, alive through a scene load.
        // Without it the effect pointers held by the scene load test would dangle.
        world.DontDestroyOnLoad(e);
        pools = e->AddComponent<FXPoolController>();
        Frames(1);
    }
    // The table and the flag are static and outlive the fixture. Clearing them here, before the
    // members are destroyed, leaves no pointer to a dead template and no loaded state for the next
    // test.
    void TearDown() override {
        SourcesLoader::dicFX().clear();
        SourcesLoader::SetAllFXesLoaded(false);
    }
    // The flag is raised before the event, so a listener that reads it already sees that
    // everything is loaded.
    void Loaded() {
        SourcesLoader::SetAllFXesLoaded(true);
        SourcesLoader::onAllFXesLoaded().Invoke();
    }
    // The default step of 0.02 s is what the frame counts in these tests are reckoned with: 5
    // frames are 0.1 s.
    void Frames(int n, double dt = 0.02) { world.AdvanceFrames(n, dt); }
    engine::Entity* Holder(Vector3 at) {
        engine::Entity* e = world.CreateEntity("Holder");
        e->transform().SetPosition(at);
        return e;
    }

    engine::World world;
    engine::WorldScope scope{world};
    std::unique_ptr<engine::EntityTemplate> blast, dead, trail;
    CameraController* camera = nullptr;
    FXPoolController* pools = nullptr;
};

TEST_F(EffectPool, ThreeOfEveryListedEffectArePooledOnceAllAreLoadedAndNoneBefore) {
    EXPECT_EQ(pools->FetchFX("Blast"), nullptr) << "the templates are cached but not all loaded yet";
    Loaded();
    for (const char* name : {"Blast", "DeadFX", "SmokeTrailFX"}) {
        SCOPED_TRACE(name);
        // The size is fatal to get wrong because the loop below dereferences the result of find,
        // which needs the entry to exist.
        ASSERT_EQ(pools->PoolSize(name), size_t(FXPoolController::INIT_POOL_COUNT));
        for (const auto& fx : pools->dic().find(name)->second.effects) {
            EXPECT_FALSE(fx->InUse());
            // Idle effects hang under the pool's own transform, so they share its survival across
            // scene loads.
            EXPECT_EQ(fx->transform().parent(), &pools->transform());
        }
    }
    // A fetch returns the base type. The cast proves that the pool picked up the derived component
    // of each template and not just a plain PooledFX.
    EXPECT_NE(dynamic_cast<DeadFX*>(pools->FetchFX("DeadFX")), nullptr);
    EXPECT_NE(dynamic_cast<TrailFX*>(pools->FetchFX("SmokeTrailFX")), nullptr);
    // Only playing marks an effect as in use, so a caller must play what it fetched before
    // fetching again, or both calls get the same one.
    EXPECT_EQ(pools->FetchFX("Blast"), pools->FetchFX("Blast")) << "a fetch alone does not take it";
    EXPECT_EQ(pools->FetchFX("NotListed"), nullptr);
    // A repeated event must not add another set: the size stays at 3 and does not become 6.
    SourcesLoader::onAllFXesLoaded().Invoke();
    EXPECT_EQ(pools->PoolSize("Blast"), size_t(FXPoolController::INIT_POOL_COUNT)) << "built once";
}

TEST_F(EffectPool, AFourthSimultaneousUseGrowsThePoolForGood) {
    Loaded();
    std::vector<PooledFX*> used;
    for (int i = 0; i < 3; ++i) {
        used.push_back(pools->FetchFX("Blast"));
        // Playing takes the effect out of the idle ones, so the next fetch yields another.
        // Auto-recycle is off, so none comes back before RecycleAll.
        used.back()->PlayPooledFX(false);
    }
    // With all three in use the fetch creates one more instead of returning null, and the pool
    // goes from 3 to 4.
    PooledFX* fourth = pools->FetchFX("Blast");
    ASSERT_NE(fourth, nullptr);
    for (PooledFX* fx : used) EXPECT_NE(fx, fourth);
    EXPECT_EQ(pools->PoolSize("Blast"), 4u);
    fourth->PlayPooledFX(false);
    pools->RecycleAll();
    // Recycling frees the effects but does not shrink the pool, so the grown one stays for later
    // use.
    EXPECT_EQ(pools->PoolSize("Blast"), 4u);
    EXPECT_EQ(pools->FetchFX("Blast"), used[0]) << "the first idle one in pool order";
}

TEST_F(EffectPool, ASceneLoadReturnsEveryEffectInUseGrownOnesIncluded) {
    testsupport::TempDir root;
    // An empty scene is enough, as only the act of loading matters. It is written to a temporary
    // folder that becomes the resource root for this test.
    root.Write("Scenes/Next.scene", R"({ "entities": [] })");
    engine::Resources::SetRoot(root.path());
    Loaded();
    std::vector<PooledFX*> used;
    // Four uses, one above the initial three, so that one effect exists only through growth and
    // must be returned too.
    for (int i = 0; i < 4; ++i) {
        used.push_back(pools->FetchFX("Blast"));
        used.back()->PlayPooledFX(false);  // no holder whose loss could return it
    }
    Frames(1);
    for (PooledFX* fx : used) ASSERT_TRUE(fx->InUse());
    EXPECT_EQ(pools->PoolSize("Blast"), 4u);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Next"));
    // The effects are checked one frame after the load. Their pointers are still valid because the
    // pool they belong to is kept across scenes.
    Frames(1);
    for (PooledFX* fx : used) EXPECT_FALSE(fx->InUse());
    // The resource root is shared by the whole process, so it is put back for the tests that read
    // shipped data.
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
}

TEST_F(EffectPool, AnAutoRecycledEffectWhoseHolderIsDestroyedReturnsAtTheNextLateFrame) {
    Loaded();
    engine::Entity* holder = Holder({1, 2, 3});
    PooledFX* fx = pools->FetchFX("Blast");
    // The holder is followed, not just used as a starting point: once it moves to (4, 5, 6), one
    // frame brings the effect there.
    fx->PlayPooledFX(true, &holder->transform());
    Frames(5);
    EXPECT_TRUE(fx->InUse()) << "its looping particles still play";
    holder->transform().SetPosition({4, 5, 6});
    Frames(1);
    ExpectPoolNear(fx->transform().position(), {4, 5, 6});
    // Destroyed at once, so the holder is already gone when the next frame runs. That frame must
    // notice the loss, free the effect and clear its holder mark, although the particles would go
    // on looping.
    engine::Object::DestroyImmediate(holder);
    Frames(1);
    EXPECT_FALSE(fx->InUse());
    EXPECT_FALSE(fx->holderSetted);
}

TEST_F(EffectPool, AStoppedTrailFollowsNoMoreAndReturnsOnceItsParticlesHaveRunOut) {
    Loaded();
    auto* fx = dynamic_cast<TrailFX*>(pools->FetchFX("SmokeTrailFX"));
    ASSERT_NE(fx, nullptr);
    auto* particles = fx->GetComponent<engine::ParticleSystem>();
    // Shortened before playing so that the last particles die within a few frames of the stop.
    particles->main.startLifetime = 0.2f;
    engine::Entity* shell = Holder({0, 0, 0});
    fx->PlayPooledFX(false, &shell->transform());
    EXPECT_TRUE(fx->trail->enabled());
    // 25 frames are 0.5 s, longer than the particle lifetime of 0.2 s, so particles are being born
    // and dying by the time of the stop. The shell ends at z = 2.4.
    for (int i = 0; i < 25; ++i) {
        shell->transform().SetPosition({0, 0, 0.1f * static_cast<float>(i)});
        Frames(1);
    }
    ExpectPoolNear(fx->transform().position(), shell->transform().position());
    // Stopping is done in two stages: the trail goes dark immediately, but the effect stays taken
    // until its particles are gone, so the pool cannot hand it out while they still show.
    fx->StopFX();
    EXPECT_FALSE(fx->trail->enabled()) << "hidden at once";
    Frames(1);
    EXPECT_TRUE(fx->InUse()) << "its last particles still live";
    // Together with the frame above this is 16 * 0.02 = 0.32 s after the stop, past the 0.2 s
    // lifetime.
    Frames(15);
    EXPECT_FALSE(fx->InUse());

    // The same object is played again. On its first use the trail showed at once; on reuse it
    // stays hidden for a moment, and four frames, 0.08 s, are enough for the wait to end.
    fx->PlayPooledFX(false, &shell->transform());
    EXPECT_FALSE(fx->trail->enabled()) << "a used trail waits two physics steps before it shows";
    Frames(4);
    EXPECT_TRUE(fx->trail->enabled());
}

TEST_F(EffectPool, TheDeathEffectSits08AboveItsHolderFollowsItAndShakesTheCamera) {
    Loaded();
    engine::Entity* tank = Holder({1, 2, 3});
    PooledFX* fx = pools->FetchFX("DeadFX");
    fx->PlayPooledFX(true, &tank->transform());
    // Checked before any frame runs, so playing itself places the effect: 2 + 0.8 = 2.8 on y. The
    // shake is also requested within that call.
    ExpectPoolNear(fx->transform().position(), {1, 2.8f, 3});
    EXPECT_TRUE(camera->startShake);
    tank->transform().SetPosition({5, 0, 5});
    Frames(1);
    // The offset is applied again while following: the holder's y of 0 gives 0.8.
    ExpectPoolNear(fx->transform().position(), {5, 0.8f, 5});
}

// A pooled blast or death effect that looped for ever would never come back,
// and every later use would grow its pool.
TEST(ShippedEffects, PlayedWithAutoRecycleTheyComeBackByThemselves) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    // This world has no pool controller, so each effect must end its own use from its length and
    // the auto-recycle flag alone.
    for (const char* path : {"2FX/TankShellExplosionFX_2", "2FX/BombExplosionFX_0", "2FX/MissileExplosionFX_1",
                             "2FX/LandMineFX_2", "7OtherFX/DeadFX"}) {
        SCOPED_TRACE(path);
        const auto* fxTemplate = engine::Resources::Load<engine::EntityTemplate>(path);
        ASSERT_NE(fxTemplate, nullptr);
        auto* fx = engine::Instantiate(*fxTemplate)->GetComponent<PooledFX>();
        ASSERT_NE(fx, nullptr);
        fx->PlayPooledFX(true);
        // Bounds the wait below: 10 + 150 frames of 0.02 s make 3.2 s, which is past the longest
        // length accepted here.
        EXPECT_LE(fx->FXLength(), 3.0f);
        // After 0.2 s the effect must still be taken; otherwise one that ended immediately would
        // pass the final check.
        world.AdvanceFrames(10, 0.02);
        EXPECT_TRUE(fx->InUse());
        world.AdvanceFrames(150, 0.02);
        EXPECT_FALSE(fx->InUse());
    }
}

TEST(EffectLength, IsTheLongestPartWorkedOutOnceUnlessTheTemplateGivesIt) {
    engine::World world;
    engine::WorldScope scope(world);
    struct Case {
        const char* what;
        float soundSeconds;  // 0: no sound
        bool particles;
        // A negative value means that the template gives no length and it has to be worked out.
        // Zero counts as given and is kept, even with a sound and particles present.
        float templateLength;
        float length;
    };
    // The particle part lasts its duration plus one particle lifetime, 1 + 1.5 = 2.5 s, and the
    // longer of sound and particles wins: 2.5 over a sound of 2, but 3 over 2.5. With neither part
    // the length is 0.
    const Case cases[] = {
        {"sound 2, particles 1 + 1.5", 2, true, -1, 2.5f},
        {"sound 3, particles 1 + 1.5", 3, true, -1, 3},
        {"nothing", 0, false, -1, 0},
        {"the template's 0", 2, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Entity* e = world.CreateEntity("FX");
        // A mono clip at 44100 samples a second, so the sample count is the wanted seconds times
        // 44100.
        if (c.soundSeconds > 0)
            e->AddComponent<engine::AudioSource>()->SetClip(
                engine::AudioClip::Create("s", static_cast<int>(44100 * c.soundSeconds), 1, 44100));
        if (c.particles) {
            auto* p = e->AddComponent<engine::ParticleSystem>();
            p->main.duration = 1;
            p->main.startLifetime = 1.5f;
        }
        auto* fx = e->AddComponent<BaseFX>();
        // Set before the first length query, since that query is what replaces a negative value.
        fx->fxLength = c.templateLength;
        EXPECT_FLOAT_EQ(fx->FXLength(), c.length);
        // The result is stored back in the field, so later queries read it instead of measuring
        // the parts again.
        EXPECT_FLOAT_EQ(fx->fxLength, c.length);
    }
}

TEST(PunchFXColour, EachPunchColourTintsTheMeshAndUnknownOnesAreOlive) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Entity* e = world.CreateEntity("Punch");
    auto* fx = e->AddComponent<PunchFX>();
    // The effect is told to control the colour and given its mesh here; the tint is then read from
    // the mesh's material.
    fx->controlColor = true;
    fx->mesh = e->AddComponent<engine::MeshRenderer>();
    struct Case {
        int colour;
        engine::Color shown;
    };
    // The last case, 7, matches none of the listed colours and must give the olive fallback. The
    // yellow is written as bytes over 255.
    const Case cases[] = {
        {0, {0.75f, 0.75f, 0.75f, 1}},
        {1, {1, 0, 0, 1}},
        {2, {1, 235.0f / 255, 4.0f / 255, 1}},
        {3, {0, 0, 1, 1}},
        {4, {0, 1, 0, 1}},
        {7, {0.5f, 0.5f, 0.27f, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        // No frame runs between the cases, so the mesh stays shown and each start has to replace
        // the tint of the one before.
        fx->StartPunchFX(static_cast<PunchColor>(c.colour));
        const engine::Color got = fx->mesh->material()->GetColor("_EmisColor");
        EXPECT_FLOAT_EQ(got.r, c.shown.r);
        EXPECT_FLOAT_EQ(got.g, c.shown.g);
        EXPECT_FLOAT_EQ(got.b, c.shown.b);
        EXPECT_TRUE(fx->mesh->enabled());
    }
    world.AdvanceFrames(1, 0.02);
    EXPECT_FALSE(fx->mesh->enabled()) << "no animation plays, so the punch hides";
}

TEST(WormHoleFXFade, TheDiscTurnsAndIsHiddenOncePastOneAndAHalfSeconds) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Entity* e = world.CreateEntity("WormHole");
    auto* disc = e->AddComponent<engine::MeshRenderer>();
    auto* fx = e->AddComponent<WormHoleFX>();
    // One frame passes before the start. It must not turn the disc, or the 45.6 degrees expected
    // below would be off.
    world.AdvanceFrames(1, 0.05);
    fx->StartFX();
    world.AdvanceFrames(37, 0.04);  // 1.48 s
    EXPECT_TRUE(disc->enabled());
    // The alpha falls in a straight line over 1.5 s: at 1.48 s it is 1 - 1.48 / 1.5, about 0.013,
    // so the disc is nearly clear but still enabled.
    EXPECT_NEAR(disc->material()->color().a, 1.0f - 1.48f / 1.5f, 1e-4f);
    world.AdvanceFrames(1, 0.04);  // 1.52 s
    EXPECT_FALSE(disc->enabled());
    EXPECT_FALSE(fx->start);
    // 30 degrees a second over 1.52 s gives 45.6, so the frame that hides the disc still turns it.
    EXPECT_NEAR(e->transform().eulerAngles().y, 45.6f, 0.01f);
    // Another 0.2 s would add 6 degrees if the turn went on.
    world.AdvanceFrames(5, 0.04);
    EXPECT_NEAR(e->transform().eulerAngles().y, 45.6f, 0.01f) << "it stops turning once hidden";
}

TEST(FXSoundGroupPlay, ThePlayLineSoundsTheClipAtItsMomentsAndAnIndexPastTheSettingsDoesNothing) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Entity* e = world.CreateEntity("Sounds");
    auto* source = e->AddComponent<engine::AudioSource>();
    // The clip is 5 s long, more than the test runs after the first sound, so no one-shot ends on
    // its own and the count only grows.
    source->SetClip(engine::AudioClip::Create("boom", 44100 * 5, 1, 44100));
    auto* group = e->AddComponent<FXSoundGroup>();
    group->sound = source;
    group->settings = {FXSoundSetting{{0.5f, 1.25f}}};
    world.AdvanceFrames(1, 0.05);
    // There is one setting, so index 1 is just past the end. The 2 s that follow would cover both
    // moments of setting 0 if it were played by mistake.
    group->StartPlay(1);
    world.AdvanceFrames(40, 0.05);
    EXPECT_EQ(source->oneShotsPlaying(), 0);

    group->StartPlay(0);
    struct Step {
        int frames;
        int sounding;
    };
    // The frames add up across the steps: 9, 11, 24 and 26 frames of 0.05 s. Each check lies 0.05
    // s before or after a moment, 0.5 or 1.25, so rounding in the clock cannot tip it.
    for (const Step& s : {Step{9, 0}, Step{2, 1}, Step{13, 1}, Step{2, 2}}) {  // 0.45, 0.55, 1.2, 1.3 s
        world.AdvanceFrames(s.frames, 0.05);
        EXPECT_EQ(source->oneShotsPlaying(), s.sounding);
    }
    // Starts again and stops after 0.1 s, before the first moment at 0.5 s. The two earlier
    // one-shots are still sounding, so the count is compared with its value at the stop and not
    // with 0; the 1.5 s that follow pass both moments.
    group->StartPlay(0);
    world.AdvanceFrames(2, 0.05);
    group->Stop();
    const int afterStop = source->oneShotsPlaying();
    world.AdvanceFrames(30, 0.05);
    EXPECT_EQ(source->oneShotsPlaying(), afterStop) << "a stopped play sounds no more";
}

}  // namespace
}  // namespace game

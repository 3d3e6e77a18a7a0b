// The effects a projectile borrows from the effect pools: a trail that
// follows it from launch to explosion and is cleared by a jump, and an
// explosion effect played where it went off that goes back by itself.
#include <gtest/gtest.h>

#include <memory>

#include "LifeTestSupport.h"
#include "combat/loading/SourcesLoader.h"
#include "ProjectileTestSupport.h"
#include "combat/projectiles/BaseTankShell.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/tools/ResourcePath.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/TrailFX.h"

namespace game {
namespace {

using testing::kStep;
using testing::MakeFrameClock;
using testing::MakeProjectile;

// Gives a server shell two real pools, one for trails and one for blasts, filed under the names
// ResourcePath gives for tank shells. The templates are members because the pools are handed
// references to them and the tests run after SetUp has returned.
class ProjectileEffects : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Physics::SetGravity({0, 0, 0});
        MakeFrameClock();
        trailTemplate = engine::ParseEntityTemplate(
            "Trail", R"({"name": "Trail", "components": [{"type": "TrailFX"}, {"type": "TrailRenderer"}]})");
        blastTemplate =
            engine::ParseEntityTemplate("Blast", R"({"name": "Blast", "components": [{"type": "PooledFX"}]})");
        ASSERT_TRUE(trailTemplate && blastTemplate);
        pools = engine::Entity::Create("FXPool")->AddComponent<FXPoolController>();
        // Each pool starts with a single effect, so one more fetch while that effect is busy shows
        // up as growth to 2.
        pools->AddPool(ResourcePath::TankShellTrailFXName(), *trailTemplate, 1);
        pools->AddPool(ResourcePath::TankShellExplosionFXName(), *blastTemplate, 1);
        shell = MakeProjectile<BaseTankShell>();
        ASSERT_TRUE(battle.server().Spawn(shell->entity()));
        Steps(1);
    }
    void Steps(int n) { battle.world->AdvanceFrames(n, kStep); }

    testing::StandAloneBattle battle;
    std::unique_ptr<engine::EntityTemplate> trailTemplate;
    std::unique_ptr<engine::EntityTemplate> blastTemplate;
    FXPoolController* pools = nullptr;
    BaseTankShell* shell = nullptr;
};

TEST_F(ProjectileEffects, TrailFollowsTheFlightAndTheBlastRecyclesItself) {
    ASSERT_EQ(FXPoolController::instance(), pools);
    shell->InitBytesCommandAndDamSource(
        Xtension::GetMsgBytes(ShellCommand{NetFrame::CurrentFrame() + 1, {}, {0, 0, 12}}), nullptr);
    Steps(10);
    // The pointer is kept because the explosion clears the shell's own reference, and the test
    // goes on watching the trail after that.
    TrailFX* trail = shell->trailFX.get();
    ASSERT_NE(trail, nullptr);
    EXPECT_TRUE(trail->InUse());
    EXPECT_NEAR(trail->transform().position().z, shell->transform().position().z, 1e-4f);
    auto* streak = trail->GetComponent<engine::TrailRenderer>();
    EXPECT_GT(streak->positionCount(), 0);

    // A jump has to drop the points already drawn and hide the renderer, or a streak would stretch
    // from the old place to the new one. Five steps, 0.1 s, are enough for it to show again.
    shell->Transport({0, 0, 50});
    EXPECT_EQ(streak->positionCount(), 0) << "no streak joins the two places";
    EXPECT_FALSE(streak->enabled());
    Steps(5);
    EXPECT_TRUE(streak->enabled()) << "shown again shortly after";

    // Read before the explosion, so the last check does not depend on where the idle shell is
    // afterwards.
    const engine::Vector3 where = shell->transform().position();
    shell->TriggerExplosion();
    EXPECT_EQ(shell->trailFX.get(), nullptr);
    EXPECT_FALSE(streak->enabled()) << "hidden at once";
    PooledFX* spare = pools->FetchFX(ResourcePath::TankShellExplosionFXName());
    ASSERT_NE(spare, nullptr);
    EXPECT_EQ(pools->PoolSize(ResourcePath::TankShellExplosionFXName()), 2u) << "the blast is busy, so the pool grew";
    // The blast template has no particle system or other part that plays, so a single step is
    // enough for the effect to count as finished.
    Steps(1);
    EXPECT_FALSE(trail->InUse()) << "back in its pool once nothing of it plays";
    PooledFX* played = pools->FetchFX(ResourcePath::TankShellExplosionFXName());
    ASSERT_NE(played, nullptr);
    // The spare was fetched but never played, so it cannot be the effect from the explosion. The
    // position check then ties the one handed out to the place of the blast.
    EXPECT_NE(played, spare) << "the blast came back once nothing of it played";
    EXPECT_NEAR(engine::Vector3::Distance(played->transform().position(), where), 0.0f, 1e-4f);
}

// The loader's effect templates are plain effects; their pools lend them out
// in the pooled form all the same, trails as trails.
TEST(EffectPools, FillFromTheLoadedTemplatesOnceTheyAreAllThere) {
    engine::World world;
    engine::WorldScope scope(world);
    const auto trail = engine::ParseEntityTemplate(
        "MissileTrailFX_2", R"({"name": "MissileTrailFX_2", "components": [{"type": "ParticleSystem"}]})");
    const auto blast = engine::ParseEntityTemplate(
        "MissileExplosionFX_2", R"({"name": "MissileExplosionFX_2", "components": [{"type": "ParticleSystem"}]})");
    ASSERT_TRUE(trail && blast);
    // The map holds plain pointers to templates owned by this test, so it must be emptied before
    // they go out of scope.
    SourcesLoader::dicFX() = {{"MissileTrailFX_2", trail.get()}, {"MissileExplosionFX_2", blast.get()}};
    SourcesLoader::SetAllFXesLoaded(false);
    auto* pools = engine::Entity::Create("FXPool")->AddComponent<FXPoolController>();
    // A tick of zero length lets the controller start while the effects are still marked as not
    // loaded, so its pools can only be filled by the event below.
    world.Tick(0);
    EXPECT_EQ(pools->FetchFX("MissileTrailFX_2"), nullptr) << "nothing until the effects are loaded";
    // The flag is set before the event is raised, so a listener that checks it already finds the
    // effects loaded.
    SourcesLoader::SetAllFXesLoaded(true);
    SourcesLoader::onAllFXesLoaded().Invoke();
    EXPECT_EQ(pools->PoolSize("MissileExplosionFX_2"), size_t(FXPoolController::kInitialCount));
    // Both templates hold the same single component and differ only in name, so it is the name
    // that makes this one a trail.
    EXPECT_NE(dynamic_cast<TrailFX*>(pools->FetchFX("MissileTrailFX_2")), nullptr);
    PooledFX* fx = pools->FetchFX("MissileExplosionFX_2");
    ASSERT_NE(fx, nullptr);
    EXPECT_EQ(dynamic_cast<TrailFX*>(fx), nullptr);
    // Fetching does not mark an effect as in use.
    EXPECT_FALSE(fx->InUse());
    SourcesLoader::dicFX().clear();
    // The flag is shared by the whole program, so it is put back for tests that run later.
    SourcesLoader::SetAllFXesLoaded(false);
}

}  // namespace
}  // namespace game

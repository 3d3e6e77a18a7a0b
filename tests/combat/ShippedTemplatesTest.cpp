// The shipped templates besides the projectiles: the generic tank battle code
// runs on, the battle's projectile spawner, the effects of the effect list
// under the names the projectiles ask the pools for, and the music; and what
// the missile templates carry for their classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>

#include "LifeTestSupport.h"
#include "TankTestSupport.h"
#include "combat/bodies/NetFrame.h"
#include "combat/bodies/NetTankBody.h"
#include "combat/net/Xtension.h"
#include "combat/physics/AccelateForce.h"
#include "combat/projectiles/ClusterBallisticMissile.h"
#include "combat/projectiles/HomingMissile.h"
#include "combat/projectiles/LaserBallisticMissile.h"
#include "combat/projectiles/LaserHomingMissile.h"
#include "combat/projectiles/LaserShell.h"
#include "combat/projectiles/SubExplosionObject.h"
#include "combat/weapons/BaseTurret.h"
#include "combat/weapons/NetTankShellManager.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/audio/AudioClip.h"
#include "framework/tools/ResourcePath.h"
#include "netcode/objects/NetworkIdentity.h"
#include "combat/fx/PooledFX.h"
#include "combat/fx/TrailFX.h"
#include "support/LogCapture.h"

namespace game {
namespace {

// Loads shipped resources by path and checks what comes out of them, in all but the music test on
// a clone made by Instantiate. The loops over shell types take their types and paths from
// NetTankShellManager, so a type added to a weapon's list is checked with no change here. A clone
// is spawned on the server only where frames must then run; the other checks read it fresh from
// the template. Tests that build no battle set the resource root themselves before their first
// load.
TEST(ShippedTankTemplate, TheGenericTankSpawnsWithAWiredTurret) {
    testing::StandAloneBattle battle;
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("0Tanks/E1");
    ASSERT_NE(tmpl, nullptr);
    engine::Entity* e = engine::Instantiate(*tmpl);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name(), "E1(Clone)");
    EXPECT_EQ(e->GetComponent<netcode::NetworkIdentity>()->assetId(), "0Tanks/E1");
    ASSERT_TRUE(battle.server().Spawn(*e));
    battle.Frames(1);

    auto* tank = e->GetComponent<NetTankBody>();
    ASSERT_NE(tank, nullptr);
    EXPECT_EQ(tank->CurrentHealth(), 3000);
    BaseTurret* turret = tank->turret.get();
    ASSERT_NE(turret, nullptr);
    // Stops the test if either handle is empty, since the two name checks go through them.
    ASSERT_TRUE(turret->gunRoot && turret->shellOriginRoot);
    EXPECT_EQ(turret->gunRoot->entity().name(), "Gun");
    EXPECT_EQ(turret->shellOriginRoot->entity().name(), "Muzzle");
    EXPECT_FLOAT_EQ(turret->fireCD.totalCDTime, 1.0f);
    EXPECT_EQ(turret->shellDamage.damage, 1000);
    EXPECT_EQ(turret->ShellType(), ExplosionObjectType::SS);
}

// No server spawn and no frame comes between the clone and the check: instantiating the template
// must by itself register the component as the battle's instance.
TEST(ShippedSpawner, TheSpawnerTemplateBecomesItsBattlesSpawner) {
    testing::StandAloneBattle battle;
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("System/NetTankShellManager");
    ASSERT_NE(tmpl, nullptr);
    engine::Entity* e = engine::Instantiate(*tmpl);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(NetTankShellManager::instance(), e->GetComponent<NetTankShellManager>());
}

TEST(ShippedEffects, TheEffectListNamesAPooledEffectForEveryQualityLevel) {
    engine::World world;
    engine::WorldScope scope(world);
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    const auto* list = engine::Resources::Load<engine::TextAsset>("Text/FXPath");
    ASSERT_NE(list, nullptr);
    std::set<std::string> names;
    std::istringstream lines(list->text());
    // Each line is used whole as a resource path. getline drops only the newline, so a blank line
    // or a carriage return would reach Load and fail the test there, while a newline that ends the
    // last line adds no extra entry.
    for (std::string path; std::getline(lines, path);) {
        SCOPED_TRACE(path);
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(path);
        ASSERT_NE(tmpl, nullptr);
        // Starts after the load and ends with this pass of the loop, so it counts only the errors
        // logged while this one effect is cloned.
        testsupport::LogCapture log;
        engine::Entity* e = engine::Instantiate(*tmpl);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0);
        EXPECT_NE(e->GetComponent<PooledFX>(), nullptr);
        // Keeps the template's own name and not its path, because the checks below look effects up
        // by name.
        names.insert(tmpl->name());
    }
    // Six base names with the suffixes _0, _1 and _2 make 18 required names; the list may hold
    // more, as the set is only searched.
    for (const std::string& base :
         {ResourcePath::tankShellExplosionFX, ResourcePath::tankShellTrailFX, ResourcePath::missileExplosionFX,
          ResourcePath::missileTrailFX, ResourcePath::bombExplosionFX, ResourcePath::landMineFX})
        for (int level = 0; level <= 2; ++level)
            EXPECT_TRUE(names.contains(base + "_" + std::to_string(level))) << base;
    // This effect goes by one plain name, with no quality suffix.
    EXPECT_TRUE(names.contains("DeadFX"));
    // the glow a laser asks for at its beam's end, under its default name
    engine::Entity* beam = engine::Entity::Create("SL");
    EXPECT_TRUE(names.contains(beam->AddComponent<LaserShell>()->laserHitGlowFXName));
}

// Every guided missile: the remote-controlled ones (named RC_) obey only
// their own shooter's orders, the others none; only HE_AIR_GM goes off as it
// passes its target. Every carrier of sub-shells or lasers gets them wired
// to live parts; a reference that misses its child would leave them null.
TEST(ShippedMissileTemplates, EachMissileCarriesWhatItsClassReads) {
    testing::StandAloneBattle battle;
    // Gives null both when the template does not load and when it cannot be cloned, so one assert
    // at the caller covers the two. The clone is not spawned, which leaves just the wiring the
    // template itself brings.
    auto clone = [](ExplosionObjectType t) {
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(t));
        return tmpl ? engine::Instantiate(*tmpl) : nullptr;
    };
    for (ExplosionObjectType t : NetTankShellManager::GetExploTypesByWeaponType(WeaponType::GuidedMissileType)) {
        const std::string name(ExplosionObjectTypeName(t));
        SCOPED_TRACE(name);
        engine::Entity* e = clone(t);
        ASSERT_NE(e, nullptr);
        const auto* m = e->GetComponent<HomingMissile>();
        ASSERT_NE(m, nullptr);
        // The expected controller follows from the type's name, so any guided type whose name
        // starts with RC_ is held to the rule without a list to keep up.
        EXPECT_EQ(m->rcControllable,
                  name.starts_with("RC_") ? RCMissileControllerType::OnlySelf : RCMissileControllerType::None);
        EXPECT_EQ(m->isAirBomb, t == ExplosionObjectType::HE_AIR_GM);
        // Removed at once, so the clones of different types do not pile up in the one world.
        engine::Object::DestroyImmediate(e);
    }

    // Collected over all weapons and compared at the end. The checks in the loop are skipped for a
    // clone that lacks the component, so without these sets a carrier that lost it would pass
    // unnoticed.
    std::set<ExplosionObjectType> clusters, laserCarriers;
    for (WeaponType w : NetTankShellManager::WeaponTypes()) {
        for (ExplosionObjectType t : NetTankShellManager::GetExploTypesByWeaponType(w)) {
            SCOPED_TRACE(std::string(ExplosionObjectTypeName(t)));
            engine::Entity* e = clone(t);
            ASSERT_NE(e, nullptr);
            if (const auto* c = e->GetComponent<ClusterBallisticMissile>()) {
                clusters.insert(t);
                EXPECT_FALSE(c->subShells.empty());
                // Catches two entries wired to the same child: a list of two that both point at
                // one sub-shell leaves one element here against a size of two.
                std::set<const SubExplosionObject*> distinct;
                for (const auto& s : c->subShells) {
                    ASSERT_TRUE(s);
                    distinct.insert(s.get());
                    EXPECT_TRUE(s->rigidBody && s->colider && s->render);
                    EXPECT_EQ(&s->rigidBody->entity(), &s->entity()) << "its own body, not the carrier's";
                    // The sub-shell must point back at the transform of the very clone that
                    // carries it.
                    EXPECT_EQ(s->parentShellTrans.get(), &c->transform());
                }
                EXPECT_EQ(distinct.size(), c->subShells.size());
            }
            // Filled from whichever laser class the clone has, so the checks after it serve both.
            std::vector<engine::Handle<LaserShell>> lasers;
            if (const auto* l = e->GetComponent<LaserBallisticMissile>()) {
                lasers = l->lasers;
                for (const auto& laser : lasers) {
                    // An empty handle is passed over only to avoid dereferencing it; the loop over
                    // all lasers below still fails on it.
                    if (!laser) continue;
                    // For a unit direction, y below -0.9 means within about 26 degrees of straight
                    // down.
                    EXPECT_LT(laser->transform().forward().y, -0.9f) << "sweeps the ground below it";
                }
            }
            if (const auto* l = e->GetComponent<LaserHomingMissile>()) lasers = l->lasers;
            if (!lasers.empty()) laserCarriers.insert(t);
            for (const auto& laser : lasers) {
                ASSERT_TRUE(laser);
                EXPECT_TRUE(laser->lineRenderer);
            }
            engine::Object::DestroyImmediate(e);
        }
    }
    using T = ExplosionObjectType;
    // The sets must match exactly, so a type that newly becomes a carrier fails here too until it
    // is added.
    EXPECT_EQ(clusters, (std::set<T>{T::CLUSTER_AS, T::CLUSTER_BM}));
    EXPECT_EQ(laserCarriers, (std::set<T>{T::L_BM, T::L_GM}));
}

// Fired over flat ground, the shipped cluster missile throws all its
// sub-shells in its dive; none goes off against another at the release, and
// they come down around the target.
TEST(ShippedMissileTemplates, TheClusterMissileRainsItsSubShellsAroundItsTarget) {
    testing::StandAloneBattle battle;
    testing::MakeTankClock();
    engine::Entity* ground = engine::Entity::Create("Ground");
    // The box is 1 high and centred at -0.5, which puts its top at y = 0; it reaches 50 to each
    // side, well past the target at z = 15.
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<engine::BoxCollider>()->SetSize({100, 1, 100});
    const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(
        NetTankShellManager::GetShellPath(ExplosionObjectType::CLUSTER_BM));
    ASSERT_NE(tmpl, nullptr);
    engine::Entity* e = engine::Instantiate(*tmpl);
    auto* m = e->GetComponent<ClusterBallisticMissile>();
    ASSERT_TRUE(m && battle.server().Spawn(*e));
    battle.Frames(1);
    const engine::Vector3 target{0, 0, 15};
    // Stamped one frame ahead of the clock, with a direction along z, straight towards the target.
    const MissileCommand cmd{NetFrame::CurrentFrame() + 1, {0, 1, 0}, {0, 0, 1}, target};
    m->InitBytesCommandAndDamSource(Xtension::GetMsgBytes(cmd), nullptr);

    // Counts the sub-shells that are not idle at the moment of the call; it stays at zero until
    // the release.
    auto flying = [m] {
        return std::count_if(m->subShells.begin(), m->subShells.end(), [](const auto& s) { return !s->IsIdle(); });
    };
    int step = 0;
    // Stops after the first step in which any sub-shell flies, so finding all of them in flight
    // right afterwards proves they left in the same step. The limit of 500 turns a missile that
    // never releases into a failed assert instead of an endless loop.
    for (; step < 500 && flying() == 0; ++step) battle.world->AdvanceFrames(1, testing::kStep);
    ASSERT_TRUE(m->goingDownTrig);
    EXPECT_EQ(flying(), std::ssize(m->subShells)) << "released together";
    battle.world->AdvanceFrames(1, testing::kStep);
    EXPECT_EQ(flying(), std::ssize(m->subShells)) << "none hit a sibling at the release";
    // Goes on with the same counter, so the time before the release counts towards the 1000 steps
    // as well.
    for (; step < 1000 && !m->IsIdle(); ++step) battle.world->AdvanceFrames(1, testing::kStep);
    ASSERT_TRUE(m->IsIdle());
    for (const auto& s : m->subShells) {
        const engine::Vector3 p = s->transform().position();
        EXPECT_LT(p.y, 0.5f) << "on the ground";
        // Height is set to zero on both sides, so only the distance along the ground counts: a
        // sub-shell at x = 3, z = 18 is about 4.2 from the target and passes, one at x = 3, z = 19
        // is exactly 5 and fails.
        EXPECT_LT(engine::Vector3::Distance({p.x, 0, p.z}, target), 5.0f);
    }
}

// Heavy shells drop faster than the scene's gravity alone, the light one less
// so, and the extra pull acts on the shell's own body.
TEST(ShippedShellTemplates, HeavyShellsCarryTheirExtraGravity) {
    testing::StandAloneBattle battle;
    for (ExplosionObjectType t : NetTankShellManager::GetExploTypesByWeaponType(WeaponType::HeavyShellType)) {
        SCOPED_TRACE(std::string(ExplosionObjectTypeName(t)));
        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>(NetTankShellManager::GetShellPath(t));
        ASSERT_NE(tmpl, nullptr);
        engine::Entity* e = engine::Instantiate(*tmpl);
        ASSERT_NE(e, nullptr);
        const auto* force = e->GetComponent<AccelateForce>();
        ASSERT_NE(force, nullptr);
        EXPECT_TRUE(force->isHeavyShell);
        // The light shell carries both flags: it still counts as heavy and is marked as light on
        // top of that.
        EXPECT_EQ(force->isLiteHeavyShell, t == ExplosionObjectType::LITE_HS);
        // Compares pointers, so a handle wired to the body of another entity fails even though it
        // is not null.
        EXPECT_EQ(force->rigBody.get(), e->GetComponent<engine::Rigidbody>());
        engine::Object::DestroyImmediate(e);
    }
}

// Needs no world, since clips are loaded but not played. The battle tracks are found by adding the
// numbers 1 to 3 to a common root path.
TEST(ShippedMusic, TheHomeMusicAndThreeBattleTracksAreClips) {
    engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
    EXPECT_NE(engine::Resources::Load<engine::AudioClip>(ResourcePath::homeSound), nullptr);
    for (int track = 1; track <= 3; ++track)
        EXPECT_NE(engine::Resources::Load<engine::AudioClip>(ResourcePath::gameSoundRoot + std::to_string(track)),
                  nullptr);
}

}  // namespace
}  // namespace game

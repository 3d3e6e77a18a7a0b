// The laser beam on a stand-alone server: how many segments it draws and how
// far, where it bounces, bends and is carried on, whom it may hurt and how
// often.
#include <gtest/gtest.h>

#include <string>

#include "LifeTestSupport.h"
#include "combat/projectiles/LaserShell.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/EntityTemplate.h"
#include "combat/fx/FXPoolController.h"
#include "combat/fx/PooledFX.h"
#include "framework/core/QualityController.h"
#include "combat/projectiles/QuantumTransportSystem.h"
#include "support/ScopedValue.h"

namespace game {
namespace {

using engine::Entity;
using engine::Vector3;
using testing::StandAloneBattle;
using testing::TestLifeObject;

// The line renderer sits on a child entity, so a segment can be switched off without switching off
// the entity that carries the shell. Callers create the battle first, because the entities join
// its world, and pass a direction of unit length.
LaserShell* MakeLaser(Vector3 pos, Vector3 forward) {
    Entity* e = Entity::Create("SL");
    e->transform().SetPosition(pos);
    e->transform().SetForward(forward);
    Entity* line = Entity::Create("Line", &e->transform());
    auto* laser = e->AddComponent<LaserShell>();
    laser->lineRenderer = line->AddComponent<engine::LineRenderer>();
    laser->damage.isRealDamage = true;  // no draws: each hit takes exactly `damage`
    laser->damage.damage = 100;
    return laser;
}

// The collider is centred on the entity, so the beam meets a face half a box nearer: a centre at z
// = 5.5 with a depth of 1 puts the near face at z = 5. The tag decides how the beam goes on from
// there.
Entity* Box(const std::string& name, const std::string& tag, Vector3 center, Vector3 size) {
    Entity* e = Entity::Create(name);
    e->SetTag(tag);
    e->transform().SetPosition(center);
    e->AddComponent<engine::BoxCollider>()->SetSize(size);
    return e;
}

// A life object with a body the beam can find.
TestLifeObject* Target(StandAloneBattle& battle, Vector3 pos) {
    TestLifeObject* lo = battle.Spawn(0, pos);
    auto* body = lo->entity().AddComponent<engine::Rigidbody>();
    // Kinematic and free of gravity, the body stays exactly where the test put it while frames
    // run.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    lo->entity().AddComponent<engine::BoxCollider>();
    return lo;
}

Vector3 SegmentStart(const LaserShell& l, int i) { return l.lineRenderers[i]->GetPosition(0); }
// Only the direction is kept, since a segment's length depends on what it meets next. Index i must
// be a segment the beam has already created.
Vector3 SegmentDirection(const LaserShell& l, int i) {
    return (l.lineRenderers[i]->GetPosition(1) - l.lineRenderers[i]->GetPosition(0)).normalized();
}
// Hidden segments stay in lineRenderers after the beam closes, so the size of the list would
// overcount. The active flag of each segment's own entity tells which ones are drawn.
int ActiveSegments(const LaserShell& l) {
    int n = 0;
    for (const auto& s : l.lineRenderers) n += s->entity().activeSelf() ? 1 : 0;
    return n;
}

TEST(LaserShell, DrawsAtMostSixSegmentsAnd200MetresIntoOpenAir) {
    StandAloneBattle battle;
    // This beam starts at z = -50 and faces away from the corridor, which spans z = 0 to 100, so
    // nothing stands in its way.
    LaserShell* open = MakeLaser({0, 0, -50}, {0, 0, -1});
    // a mirror corridor: walls at x = -1 and x = 1 along the whole beam
    Box("WallL", "Reflector", {-1.5f, 0, 50}, {1, 4, 100});
    Box("WallR", "Reflector", {1.5f, 0, 50}, {1, 4, 100});
    // At 45 degrees from x = 0 the beam meets the right wall near z = 1.5, then crosses 2 m in x
    // and 2 m in z per bounce. The sixth segment ends near z = 11.5, far from the corridor's open
    // end, so only the segment limit can stop it.
    LaserShell* corridor = MakeLaser({0, 0, 0.5f}, Vector3(1, 0, 1).normalized());
    open->OpenLaser(-1, 1);
    corridor->OpenLaser(-1, 1);
    battle.Frames(1);

    EXPECT_EQ(open->laserIndex, 1);
    EXPECT_EQ(ActiveSegments(*open), 1);
    // 200 m from the start at z = -50 gives -250.
    EXPECT_EQ(open->lineRenderers[0]->GetPosition(1), Vector3(0, 0, -250));

    EXPECT_EQ(corridor->laserIndex, LaserShell::MAX_LASER_COUNT);
    EXPECT_EQ(ActiveSegments(*corridor), LaserShell::MAX_LASER_COUNT);
    // the sixth ends on the wall instead of running on
    const engine::LineRenderer& last = *corridor->lineRenderers[5];
    // The walls' inner faces are at x = -1 and x = 1. A sixth segment drawn 200 m long would end
    // about 140 m off to the side instead.
    EXPECT_NEAR(std::abs(last.GetPosition(1).x), 1, 1e-3f);
}

TEST(LaserShell, ContinuesByTheTagOfWhatItHits) {
    // The portal flag adds a QuantumTransportSystem to the box. nextStart and nextDir are read
    // only when the case expects a second segment, so the cases that end the beam leave them
    // empty.
    struct Case {
        const char* what;
        std::string name, tag;
        Vector3 laserPos, laserDir, boxCenter, boxSize;
        bool portal;
        int segments;
        Vector3 nextStart, nextDir;  // of the second segment
    };
    // Refraction at 45 degrees (0.785 rad) into water of index 1.3333: 0.7071 / 1.3333 = 0.530.
    // The bent beam therefore runs along (0, -0.848, 0.530), steeper than it came in.
    const float sinOut = std::sin(0.78539816f) / 1.3333f;
    // The next starts follow from the hit points. Both reflectors are hit at z = 5 and restart
    // 0.01 in front, at 4.99; the _KH one is hit at y = 3 - 5 = -2 and drops the downward part of
    // the reflection. Water is hit at y = 0 and restarts 0.01 below it. The portal adds its
    // relateVector of 10 to z = 5.
    const Case cases[] = {
        {"reflector",
         "Mirror",
         "Reflector",
         {0, 0, 0},
         {0, 0, 1},
         {0, 0, 5.5f},
         {10, 10, 1},
         false,
         2,
         {0, 0, 4.99f},
         {0, 0, -1}},
        {"a _KH reflector sends it on level",
         "Board_KH",
         "Reflector",
         {0, 3, 0},
         {0, -1, 1},
         {0, 0, 5.5f},
         {10, 10, 1},
         false,
         2,
         {0, -2, 4.99f},
         {0, 0, -1}},
        {"water bends it from just below the surface",
         "Lake",
         "Water",
         {0, 1, -1},
         {0, -1, 1},
         {0, -5, 0},
         {20, 10, 20},
         false,
         2,
         {0, -0.01f, 0},
         {0, -std::sqrt(1 - sinOut * sinOut), sinOut}},
        {"a portal carries it on to its exit",
         "Portal",
         "ShellTransporter",
         {0, 0, 0},
         {0, 0, 1},
         {0, 0, 5.5f},
         {2, 2, 1},
         true,
         2,
         {0, 0, 15},
         {0, 0, 1}},
        {"a transporter without a portal ends it",
         "Portal",
         "ShellTransporter",
         {0, 0, 0},
         {0, 0, 1},
         {0, 0, 5.5f},
         {2, 2, 1},
         false,
         1,
         {},
         {}},
        {"anything else ends it", "Rock", "Untagged", {0, 0, 0}, {0, 0, 1}, {0, 0, 5.5f}, {2, 2, 1}, false, 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A battle of its own for each case keeps the boxes and beams of earlier cases out of the
        // way.
        StandAloneBattle battle;
        Entity* box = Box(c.name, c.tag, c.boxCenter, c.boxSize);
        if (c.portal) box->AddComponent<QuantumTransportSystem>()->relateVector = {0, 0, 10};
        LaserShell* laser = MakeLaser(c.laserPos, c.laserDir.normalized());
        laser->OpenLaser(-1, 1);
        battle.Frames(1);
        // An assertion that stops the test, because the lines below index the second segment,
        // which need not exist if the count is wrong.
        ASSERT_EQ(laser->laserIndex, c.segments);
        if (c.segments < 2) continue;
        const Vector3 start = SegmentStart(*laser, 1);
        const Vector3 dir = SegmentDirection(*laser, 1);
        // The tolerance is a hundred times smaller than the 0.01 offset from the surface, so a
        // start placed right on the surface fails.
        EXPECT_NEAR(start.x, c.nextStart.x, 1e-4f);
        EXPECT_NEAR(start.y, c.nextStart.y, 1e-4f);
        EXPECT_NEAR(start.z, c.nextStart.z, 1e-4f);
        EXPECT_NEAR(dir.x, c.nextDir.x, 1e-4f);
        EXPECT_NEAR(dir.y, c.nextDir.y, 1e-4f);
        EXPECT_NEAR(dir.z, c.nextDir.z, 1e-4f);
    }
}

TEST(LaserShell, GlowsAtTheEndOfTheBeamOnHighQualityOrInOpenAir) {
    struct Case {
        const char* what;
        int quality;
        std::string tag;  // of a box 5 m ahead; empty for none
        bool glows;
        Vector3 at;
    };
    // Without a box the glow sits at the 200 m limit. With one, the near face is at z = 5 and the
    // glow 0.1 m in front of it.
    const Case cases[] = {
        {"open air, whatever the quality", 0, "", true, {0, 0, 200}},
        {"a hit on high quality, a little off the surface", 2, "Untagged", true, {0, 0, 4.9f}},
        {"a hit below high quality", 1, "Untagged", false, {}},
        {"into a transporter without a portal", 2, "ShellTransporter", false, {}},
    };
    const auto glowTemplate =
        engine::ParseEntityTemplate("LaserGlow", R"({"name": "LaserGlow", "components": [{"type": "PooledFX"}]})");
    ASSERT_TRUE(glowTemplate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StandAloneBattle battle;
        engine::Entity::Create("FXPool")->AddComponent<FXPoolController>()->AddPool("LaserGlow", *glowTemplate, 1);
        // The quality level is shared by the whole process; the scoped value puts the old one back
        // at the end of each case.
        const testsupport::ScopedValue quality(QualityController::currentLevel(), c.quality);
        if (!c.tag.empty()) Box("Box", c.tag, {0, 0, 5.5f}, {2, 2, 1});
        LaserShell* laser = MakeLaser({0, 0, 0}, {0, 0, 1});
        laser->OpenLaser(-1, 1);
        battle.Frames(2);
        int playing = 0;
        for (const PooledFX* fx : engine::Entity::FindObjectsOfType<PooledFX>(true)) {
            // Effects waiting in the pool are found too, so only those in use count as glowing.
            if (!fx->InUse()) continue;
            ++playing;
            EXPECT_EQ(fx->transform().position(), c.at);
        }
        // The position check above runs only for a glow that was found, so this count is what
        // catches a missing or a second one.
        EXPECT_EQ(playing, c.glows ? 1 : 0);
    }
}

TEST(LaserShell, FirstSegmentSparesTheShooterAReflectedOneDoesNot) {
    StandAloneBattle battle;
    // the shooter stands in front of one beam and behind another that a mirror turns back
    TestLifeObject* shooter = Target(battle, {0, 0, 3});
    LaserShell* ahead = MakeLaser({0, 0, 0}, {0, 0, 1});
    ahead->damageSource = &shooter->entity();
    const int full = shooter->CurrentHealth();
    ahead->OpenLaser(-1, 1);
    battle.Frames(3);
    EXPECT_EQ(ahead->laserIndex, 1);
    EXPECT_EQ(shooter->CurrentHealth(), full);
    // The first beam is closed and given two frames to go out, so that only the second can cause
    // the damage measured below.
    ahead->CloseLaser();
    battle.Frames(2);

    // The mirror's face is at z = -5. The second beam leaves the origin away from the shooter,
    // turns back there and reaches the shooter at z = 3 on its second segment.
    Box("Mirror", "Reflector", {0, 0, -5.5f}, {10, 10, 1});
    LaserShell* back = MakeLaser({0, 0, 0}, {0, 0, -1});
    back->damageSource = &shooter->entity();
    back->OpenLaser(-1, 1);
    battle.Frames(1);
    EXPECT_EQ(back->laserIndex, 2);
    EXPECT_EQ(shooter->CurrentHealth(), full - 100);
}

TEST(LaserShell, HitsEachTargetAtMostEveryHalfSecond) {
    StandAloneBattle battle;
    TestLifeObject* target = Target(battle, {0, 0, 5});
    LaserShell* laser = MakeLaser({0, 0, 0}, {0, 0, 1});
    const int full = target->CurrentHealth();
    laser->OpenLaser(5, 1);
    // The next hit would fall due at 1.5 s, so stopping at 1.2 s leaves room on both sides of the
    // count.
    battle.world->AdvanceSeconds(1.2, testing::kFrame);
    EXPECT_EQ(full - target->CurrentHealth(), 3 * 100);  // at 0, 0.5 and 1.0 s

    // the interval holds across openings
    laser->CloseLaser();
    battle.Frames(2);
    laser->OpenLaser(5, 1);
    // About 1.25 s have passed since the first hit and 0.25 s since the last. If opening the beam
    // reset the interval, a fourth hit would land here.
    battle.Frames(1);
    EXPECT_EQ(full - target->CurrentHealth(), 3 * 100);
}

TEST(LaserShell, ClosingHidesTheSegmentsAFrameLater) {
    StandAloneBattle battle;
    LaserShell* laser = MakeLaser({0, 0, 0}, {0, 0, 1});
    // Declared before the subscription whose callback writes to it, so it outlives that callback.
    std::vector<bool> events;
    auto sub = laser->onLaserStartOrFinished.Subscribe([&](bool open) { events.push_back(open); });
    laser->OpenLaser(-1, 1);
    battle.Frames(1);
    laser->CloseLaser();
    // CloseLaser only asks for the end; the beam still counts as open until a frame has run, so
    // code that closes it must not expect the segments to be gone at once.
    EXPECT_TRUE(laser->Open());
    battle.Frames(2);
    EXPECT_FALSE(laser->Open());
    EXPECT_EQ(ActiveSegments(*laser), 0);
    // The closed segment keeps its place in the list and is marked by its entity's name.
    EXPECT_EQ(laser->lineRenderers[0]->entity().name(), "LaserClosed");
    EXPECT_EQ(events, (std::vector<bool>{true, false}));
}

}  // namespace
}  // namespace game

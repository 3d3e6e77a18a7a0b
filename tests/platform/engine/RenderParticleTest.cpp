/*
 * Steps a parent and a child particle system on a fixed clock and checks counts, states and
 * lifetimes frame by frame, then checks that a line renderer refuses an index past its count. The
 * numbers rest on one rule: a particle is born and aged within the same frame, so after four
 * frames the four particles have 0.5, 0.625, 0.75 and 0.875 s left. Stopping ends births, but the
 * system counts as playing until its last particle dies.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// A power of two, so summing frames brings no rounding and a death falls on an exact frame.
constexpr double kFrame = 0.125;

// 8 particles a second living 1 s, on a 1/8 s clock: one born per frame, all exact.
class Particles : public ::testing::Test {
protected:
    void SetUp() override {
        Entity* root = Entity::Create("Smoke");
        ps = root->AddComponent<ParticleSystem>();
        Entity* child = Entity::Create("Sparks", &root->transform());
        // The child is inactive while its system is added, so the enable that starts it comes from
        // SetActive(true).
        child->SetActive(false);
        childPs = child->AddComponent<ParticleSystem>();
        child->SetActive(true);  // plays on enable
        for (ParticleSystem* p : {ps, childPs}) {
            p->main.startLifetime = 1.0f;
            p->emission.rateOverTime = 8.0f;
        }
    }
    World world;
    ParticleSystem* ps = nullptr;
    ParticleSystem* childPs = nullptr;
};

TEST_F(Particles, StopEmittingLetsParticlesDieWhileStopAndClearEndsAtOnce) {
    world.AdvanceFrames(4, kFrame);
    ASSERT_TRUE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 4);

    ps->Stop(true, ParticleSystemStopBehavior::StopEmitting);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "live particles keep it playing";
    EXPECT_FALSE(childPs->isEmitting()) << "children stop too";
    // Six frames take 0.75 s: the particles with 0.5, 0.625 and 0.75 s left are gone and the one
    // with 0.875 s remains.
    world.AdvanceFrames(6, kFrame);
    EXPECT_EQ(ps->particleCount(), 1) << "the youngest has 1/8 s left";
    world.AdvanceFrames(1, kFrame);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isStopped());

    // Play without an argument restarts the child too, which the last check of this test relies
    // on.
    ps->Play();
    world.AdvanceFrames(3, kFrame);
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps->isStopped());
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(childPs->isEmitting()) << "without children only this one";
}

TEST_F(Particles, SystemThatDoesNotLoopStopsEmittingAfterItsDuration) {
    ps->main.loop = false;
    ps->main.duration = 0.5f;
    // Clearing and playing again starts a fresh run under the new loop and duration values.
    ps->Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
    ps->Play(false);
    // Four frames of 1/8 s fill the 0.5 s duration exactly, giving four births before emission
    // ends.
    world.AdvanceFrames(4, kFrame);
    EXPECT_EQ(ps->particleCount(), 4);
    EXPECT_FALSE(ps->isEmitting());
    // The youngest particle has 0.875 s left, which is seven frames, so eight are enough to empty
    // the system.
    world.AdvanceFrames(8, kFrame);
    EXPECT_TRUE(ps->isStopped());
}

TEST_F(Particles, RemainingLifetimeCanBeReadAndRewritten) {
    world.AdvanceFrames(3, kFrame);
    std::vector<Particle> live;
    ASSERT_EQ(ps->GetParticles(live), 3);
    EXPECT_FLOAT_EQ(live[0].remainingLifetime, 0.625f) << "born and aged in the first of three frames";
    EXPECT_FLOAT_EQ(live[2].remainingLifetime, 0.875f);
    for (Particle& p : live) p.remainingLifetime = 0.05f;
    live[2].remainingLifetime = 0.0f;  // dropped
    ps->SetParticles(live);
    EXPECT_EQ(ps->particleCount(), 2);
    // Without the stop, the next tick would add a newborn; with it, the two particles holding 0.05
    // s die inside one 0.125 s frame and the count reaches zero.
    ps->Stop(false);
    world.Tick(kFrame);
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST(LineRenderer, SetPositionOutsideTheCountIsRefused) {
    World world;
    auto* line = Entity::Create("AimLine")->AddComponent<LineRenderer>();
    line->SetPositionCount(2);
    line->SetPosition(0, {1, 2, 3});
    line->SetPosition(1, {4, 5, 6});
    // Index 2 is one past the end of a count of 2. The call neither grows the line nor stretches
    // its bounds to (7, 8, 9).
    line->SetPosition(2, {7, 8, 9});
    EXPECT_EQ(line->positions(), (std::vector<Vector3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(line->bounds().max(), Vector3(4, 5, 6));
}

}  // namespace

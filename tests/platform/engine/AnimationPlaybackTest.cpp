/*
 * Plays keyed clips on a small two-part entity and checks the poses, flags and times that result.
 * The entity comes from a JSON template, and the poses are read from its transforms after either a
 * direct Sample or a number of world frames. Frame lengths are chosen so that the expected pose
 * follows from linear interpolation between two keys. The last test feeds in broken clip data and
 * reads the log instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Animation.h"
#include "engine/scene/EntityTemplate.h"

using namespace engine;

namespace {

// A turret whose lid opens: "Open" lifts Lid from y 0 to y 2 and turns it
// 90 degrees about x over 1 s; "Spin" turns the root about y.
constexpr const char* kTurret = R"({"name": "Turret", "children": [{"name": "Lid"}],
  "components": [{"type": "Animation", "playAutomatically": false, "clip": "Open", "clips": [
    {"name": "Open", "length": 1, "wrapMode": "Once", "curves": [
      {"path": "Lid", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [0, 2, 0]]]},
      {"path": "Lid", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [1, [90, 0, 0]]]}]},
    {"name": "Spin", "length": 2, "wrapMode": "Loop", "curves": [
      {"path": "", "property": "localEulerAngles", "keys": [[0, [0, 0, 0]], [2, [0, 360, 0]]]}]}]}]})";

// Gives each test a fresh turret with nothing playing, since the template turns automatic play
// off.
class AnimationPlayback : public ::testing::Test {
protected:
    void SetUp() override {
        tpl = ParseEntityTemplate("Turret", kTurret);
        ASSERT_NE(tpl, nullptr);
        turret = Instantiate(*tpl);
        anim = turret->GetComponent<Animation>();
        lid = turret->transform().Find("Lid");
        ASSERT_NE(anim, nullptr);
        ASSERT_NE(lid, nullptr);
    }
    // Declared first, so it outlives the template and is there before SetUp instantiates into it.
    World world;
    std::unique_ptr<EntityTemplate> tpl;
    Entity* turret = nullptr;
    Animation* anim = nullptr;
    Transform* lid = nullptr;
};

// Poses the lid without advancing a frame: a state counts in Sample once it is enabled and has
// weight, and its time is taken as set. At 0.5 s of the 1 s clip the lid is halfway, at y 1.
TEST_F(AnimationPlayback, SamplingAtTheEndTimePutsTheEndPose) {
    AnimationState* open = anim->State("Open");
    ASSERT_NE(open, nullptr);
    EXPECT_FLOAT_EQ(open->length(), 1.0f);
    open->enabled = true;
    open->weight = 1.0f;
    open->time = open->length();
    anim->Sample();
    open->enabled = false;
    EXPECT_EQ(lid->localPosition(), Vector3(0, 2, 0));
    EXPECT_EQ(lid->localRotation(), Quaternion::Euler(90, 0, 0));

    open->time = 0.5f;
    open->enabled = true;
    anim->Sample();
    EXPECT_EQ(lid->localPosition(), Vector3(0, 1, 0));
}

TEST_F(AnimationPlayback, OnceRunsToItsEndPoseStopsAndRewinds) {
    ASSERT_TRUE(anim->Play());
    EXPECT_TRUE(anim->IsPlaying("Open"));
    // 0.75 s into the clip, so y is 0.75 * 2 = 1.5.
    world.AdvanceFrames(3, 0.25);
    EXPECT_NEAR(lid->localPosition().y, 1.5f, 1e-5f);
    // The total is now 1.25 s. The lid keeps the end pose although the state's time goes back to
    // 0, so rewinding must not sample the first key again.
    world.AdvanceFrames(2, 0.25);  // past the end
    EXPECT_EQ(lid->localPosition(), Vector3(0, 2, 0));
    EXPECT_FALSE(anim->isPlaying());
    EXPECT_FLOAT_EQ(anim->State("Open")->time, 0.0f);
}

TEST_F(AnimationPlayback, NegativeSpeedPlaysBackFromTheCurrentTime) {
    AnimationState* open = anim->State("Open");
    // The time is set before Play, which must start from it and not rewind. One frame back from 1
    // s is 0.75 s, hence y 1.5; four more run past 0.
    open->time = open->length();
    open->speed = -1.0f;
    anim->Play("Open");
    world.AdvanceFrames(1, 0.25);
    EXPECT_NEAR(lid->localPosition().y, 1.5f, 1e-5f);
    world.AdvanceFrames(4, 0.25);
    EXPECT_EQ(lid->localPosition(), Vector3(0, 0, 0)) << "a backward run ends on the first pose";
    EXPECT_FALSE(anim->isPlaying());
}

TEST_F(AnimationPlayback, CrossFadeHandsOverAndStopsTheOldState) {
    anim->Play("Spin");
    world.AdvanceFrames(1, 0.02);
    anim->CrossFade("Open", 0.06f);
    EXPECT_TRUE(anim->IsPlaying("Spin")) << "fading out, not yet stopped";
    // 0.08 s in all, longer than the 0.06 s fade, so the old state has been stopped and the new
    // one has full weight.
    world.AdvanceFrames(4, 0.02);
    EXPECT_FALSE(anim->IsPlaying("Spin"));
    EXPECT_TRUE(anim->IsPlaying("Open"));
    EXPECT_FLOAT_EQ(anim->State("Open")->weight, 1.0f);
}

TEST_F(AnimationPlayback, LoopWrapsAndEnabledStatesCanBeListed) {
    anim->Play("Spin");
    // The loop leaves 0.5 s, a quarter of the clip, and a quarter of 360 degrees is 90.
    world.AdvanceFrames(10, 0.25);  // 2.5 s into a 2 s loop
    EXPECT_EQ(turret->transform().localRotation(), Quaternion::Euler(0, 90, 0));
    int enabled = 0;
    for (const auto& s : anim->states())
        if (s->enabled) ++enabled;
    EXPECT_EQ(enabled, 1);
    EXPECT_EQ(anim->GetClipCount(), 2);
}

// Three faults in one template: a clip path that does not load, a curve for a child that does not
// exist and a property that is not known. The first leaves only Wobble in the count; the other two
// do not stop Wobble from playing.
TEST(AnimationClips, MissingClipOrChildIsLoggedNotFatal) {
    World world;
    std::vector<std::string> lines;
    // Subscribed before parsing, so a message counts whether it comes from parsing, instantiating
    // or playing.
    Subscription sub = Debug::logMessageReceived().Subscribe(
        [&](const std::string& m, const std::string&, LogType) { lines.push_back(m); });
    auto tpl = ParseEntityTemplate("Box", R"({"name": "Box", "components": [{"type": "Animation", "clips": [
        "NoSuchFolder/NoClip",
        {"name": "Wobble", "curves": [{"path": "Ghost", "property": "localScale", "keys": [[0, [1, 1, 1]]]},
                                      {"path": "", "property": "colour", "keys": [[0, 1]]}]}]}]})");
    ASSERT_NE(tpl, nullptr);
    Entity* box = Instantiate(*tpl);
    auto* anim = box->GetComponent<Animation>();
    ASSERT_NE(anim, nullptr);
    EXPECT_EQ(anim->GetClipCount(), 1);
    EXPECT_TRUE(anim->Play("Wobble"));
    world.AdvanceFrames(2);
    auto mentions = [&](const char* what) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(what) != l.npos; });
    };
    EXPECT_TRUE(mentions("NoSuchFolder/NoClip"));
    EXPECT_TRUE(mentions("Ghost"));
    EXPECT_TRUE(mentions("colour"));
}

}  // namespace

/*
 * Exercises how an Actor initialises the components in its hierarchy, drains actions posted from
 * other threads, runs its clocks and hands worker results to the main thread, and then how
 * ModuleRoot keeps to a single instance. Adding the Actor runs the initialisation passes at once,
 * so each test attaches its components first and calls MakeActor afterwards. Recorder components
 * write every pass into the fixture's shared log, whose order the tests compare. Queued actions
 * and clocks advance only when a test steps the world.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/Actor.h"
#include "framework/core/DlogLevelSetter.h"
#include "framework/core/ModuleRoot.h"
#include "framework/core/ObjectInActor.h"
#include "support/LogCapture.h"

namespace game {
namespace {

// Leaves a "pass:label" entry for each initialisation pass, and can fail on request in the first
// one. It stays silent until a log is attached.
class Recorder : public ObjectInActor {
public:
    std::string label;
    std::vector<std::string>* log = nullptr;
    bool throwInPreInit = false;
    bool linkedAtPreInit = false;

    void PreInitComponent() override {
        TBehaviour::PreInitComponent();
        // Keeps the state of the link as it was during the first pass; looking at the actor after
        // the test's setup could not tell when the link was made.
        linkedAtPreInit = static_cast<bool>(actor);
        // Noted before the throw, so a failing component still shows up in the log as "pre:a".
        Note("pre");
        if (throwInPreInit) throw std::runtime_error("pre failed");
    }
    void InitComponent() override {
        TBehaviour::InitComponent();
        Note("comp");
    }
    void Init() override {
        TBehaviour::Init();
        Note("init");
    }

private:
    void Note(const char* pass) {
        if (log) log->push_back(std::string(pass) + ":" + label);
    }
};

class ActorTest : public ::testing::Test {
protected:
    void TearDown() override { DLoger::SetCurrentLevel(LogLevel::Test); }  // the level setter's is process-wide
    // The label and the log are set only after AddComponent returns, so nothing the component does
    // while being added is recorded.
    Recorder* Add(engine::Entity* e, const std::string& label) {
        auto* r = e->AddComponent<Recorder>();
        r->label = label;
        r->log = &log;
        return r;
    }
    Actor* MakeActor() {
        actor = root->AddComponent<Actor>();
        return actor;
    }

    // Members are built in this order and destroyed in reverse: the world exists before the root
    // entity is created, but the log goes before the world, so a Recorder must not write to it
    // while being destroyed.
    engine::World world;
    std::vector<std::string> log;
    engine::Entity* root = engine::Entity::Create("ClientNetwork");
    Actor* actor = nullptr;
};

// Each pass covers the whole hierarchy before the next begins, parents before children and
// siblings in order of creation: root, a, a1, b. Three passes over four active components give the
// twelve entries.
TEST_F(ActorTest, InitialisesActiveComponentsInThreePassesInHierarchyOrder) {
    testsupport::LogCapture engineLog;
    engine::Entity* a = engine::Entity::Create("A", &root->transform());
    engine::Entity* a1 = engine::Entity::Create("A1", &a->transform());
    engine::Entity* b = engine::Entity::Create("B", &root->transform());
    engine::Entity* off = engine::Entity::Create("Off", &root->transform());
    Add(root, "root");
    Recorder* failing = Add(a, "a");
    // The exception is logged once and costs the component nothing further: "a" still gets its
    // second and third pass, and so do the components after it.
    failing->throwInPreInit = true;
    Recorder* deep = Add(a1, "a1");
    Add(b, "b");
    Recorder* inactive = Add(off, "off");
    off->SetActive(false);
    log.clear();

    MakeActor();

    EXPECT_EQ(log, (std::vector<std::string>{"pre:root", "pre:a", "pre:a1", "pre:b",      //
                                             "comp:root", "comp:a", "comp:a1", "comp:b",  //
                                             "init:root", "init:a", "init:a1", "init:b"}));
    EXPECT_TRUE(deep->linkedAtPreInit) << "every link stands before the first pass";
    EXPECT_EQ(deep->actor.get(), actor);
    EXPECT_FALSE(inactive->actor) << "inactive components are neither linked nor initialised";
    int errors = 0;
    for (const auto& l : engineLog.lines) errors += l.text.find("<color=red>pre failed\r\n") != std::string::npos;
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(root->isPersistent());
}

TEST_F(ActorTest, TheLevelSetterAppliesItsLevelInTheComponentPass) {
    auto* setter = root->AddComponent<DlogLevelSetter>();
    // Set before the Actor is added, since the passes that apply the level run inside MakeActor.
    setter->logLevel = LogLevel::Module;
    MakeActor();
    EXPECT_EQ(DLoger::logLevel(), LogLevel::Module);
    EXPECT_FALSE(DLoger::Detail());
}

// Four posts are drained in one tick: 1 runs, the exception is logged, the null action is logged
// as an error, and 2 still runs.
TEST_F(ActorTest, PostsFromAWorkerRunInOrderAtTheNextDrainAndAFailureDoesNotStopIt) {
    testsupport::LogCapture engineLog;
    MakeActor();
    std::vector<int> ran;
    std::thread worker([&] {
        actor->Post([&] { ran.push_back(1); });
        actor->Post([] { throw std::runtime_error("worker action failed"); });
        actor->Post(nullptr);
        actor->Post([&] { ran.push_back(2); });
    });
    // Joining first guarantees that all four posts are queued, so the empty list proves they were
    // held back and not merely late.
    worker.join();
    EXPECT_TRUE(ran.empty()) << "nothing runs off the main thread";
    world.Tick(0.02);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_TRUE(engineLog.Contains("Actor Update出现异常：worker action failed"));
    int nullErrors = 0;
    for (const auto& l : engineLog.lines)
        nullErrors += l.text.find("Actor Update出现异常：动作为空") != std::string::npos;
    EXPECT_EQ(nullErrors, 1);
}

// The inner post runs before the outer action goes on, so the count is 1 at the inner check and 2
// at the end. An exception is logged and does not reach the caller of Post.
TEST_F(ActorTest, APostFromTheMainThreadRunsAtOnce) {
    testsupport::LogCapture engineLog;
    MakeActor();
    int ran = 0;
    actor->Post([&] {
        actor->Post([&] { ++ran; });  // nested: runs inside the outer action
        EXPECT_EQ(ran, 1);
        ++ran;
    });
    EXPECT_EQ(ran, 2);
    actor->Post([] { throw std::runtime_error("at once"); });
    EXPECT_TRUE(engineLog.Contains("Actor Post Action 出现异常：at once"));
}

TEST_F(ActorTest, ClocksFireOnReachingTheirIntervalAndJoinTheNextFrameWhenAdded) {
    // Keeps the 0.4 s frames used below under the limit, so each counts in full.
    engine::Time::SetMaximumDeltaTime(1);
    MakeActor();
    int fired = 0;
    int late = 0;
    TClock* added = nullptr;
    TClock& clock = actor->AddClock(1, [&](TClock& c) {
        ++fired;
        EXPECT_EQ(c.t, 0.0f) << "restarts from 0";
        // Adds a clock while the actor is stepping through its clocks; the guard makes it happen
        // only once.
        if (!added) added = &actor->AddClock(0.1f, [&](TClock&) { ++late; });
    });
    world.AdvanceFrames(2, 0.4);
    EXPECT_EQ(fired, 0);
    world.AdvanceFrames(1, 0.4);
    EXPECT_EQ(fired, 1) << "third frame: 1.2 s";
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->t, 0.0f) << "a clock added during the step waits for the next frame";
    world.AdvanceFrames(1, 0.4);
    // The 0.4 s frame covers the 0.1 s interval four times, yet the clock fires once: at most one
    // firing per frame.
    EXPECT_EQ(late, 1);
    // The third frame reached 1.2 s and the clock restarted from 0, dropping the extra 0.2 s, so
    // one more frame leaves 0.4 and not 0.6.
    EXPECT_FLOAT_EQ(clock.t, 0.4f);
}

TEST_F(ActorTest, ARemovedClockIsReusedAndAThrowingClockIsLogged) {
    testsupport::LogCapture engineLog;
    MakeActor();
    int first = 0;
    TClock& c = actor->AddClock(0.25f, [&](TClock& self) {
        ++first;
        actor->RemoveClock(self);  // from inside its own action
    });
    // Three frames would fire a 0.25 s clock three times had the removal not taken effect.
    world.AdvanceFrames(3, 0.25);
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(c.working);
    TClock& reused = actor->AddClock(0.25f, [](TClock&) { throw std::runtime_error("tick"); });
    // A removed clock stays in the pool and the next AddClock hands out the same object, so a
    // reference kept after removal may come to describe another clock.
    EXPECT_EQ(&reused, &c);
    EXPECT_EQ(actor->clockPool().size(), 1u);
    world.AdvanceFrames(1, 0.25);
    EXPECT_TRUE(engineLog.Contains("Actor Clock出现异常：tick"));
}

TEST_F(ActorTest, AValueComputedOnAWorkerArrivesThroughTheDrain) {
    MakeActor();
    // Calling get before stepping the world would block for ever, because the thread that waits is
    // the one that must run the drain. The loop therefore polls with a zero wait, and its limit
    // ends a run in which the value never arrives.
    std::future<int> result = actor->AsyncAction([] { return 42; });
    // The worker posts the value; only a frame step of the actor hands it over.
    for (int frame = 0; frame < 100000 && result.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
         ++frame) {
        world.Tick(0.02);
        std::this_thread::yield();
    }
    ASSERT_EQ(result.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(result.get(), 42);
}

// ---- module root

class ModuleRootTest : public ::testing::Test {
protected:
    // The module is instantiated from a template in the resources, so their root must be set
    // before Singleton is called.
    void SetUp() override { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }
    engine::World world;
};

TEST_F(ModuleRootTest, SingletonInstantiatesTheModuleTemplateOnce) {
    ModuleRoot* root = ModuleRoot::Singleton();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->entity().name(), "Module");
    EXPECT_TRUE(root->entity().isPersistent());
    EXPECT_EQ(ModuleRoot::Singleton(), root);
}

TEST_F(ModuleRootTest, ASecondModuleRootDestroysItself) {
    ModuleRoot* first = ModuleRoot::Singleton();
    // Held through a handle and not a raw pointer, because the entity is gone by the time
    // AddComponent returns and only the handle can tell.
    engine::Handle<engine::Entity> second = engine::Entity::Create("scene module");
    second->AddComponent<ModuleRoot>();
    EXPECT_FALSE(second) << "gone at once";
    EXPECT_EQ(ModuleRoot::Singleton(), first);
}

}  // namespace
}  // namespace game

/*
 * Checks how a World drives entities and components: hook order, routines, messages, lookups,
 * posted actions and per-world services. A typical test builds a small scene with Entity::Create,
 * which puts entities into the current world, steps time with Tick or AdvanceFrames, and then
 * compares a log of hook names or counters kept on the components. The log is reached through one
 * global pointer that the fixture sets for the length of a test. Frame lengths are chosen with
 * care, since one fixed step is 0.02 s and a frame of zero length runs none.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Messages.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

// Points at the running fixture's log and is null between tests, so a hook that fires then is
// dropped by Note.
std::vector<std::string>* gLog = nullptr;
void Note(const std::string& s) {
    if (gLog) gLog->push_back(s);
}

// Writes each hook it receives to the shared log under its prefix. AddComponent runs Awake and
// OnEnable before the caller can change tagName, so on an active entity those two are noted under
// "r" even if the prefix is changed afterwards.
class Recorder : public Behaviour {
public:
    std::string tagName = "r";
    void Awake() override { Note(tagName + ".Awake"); }
    void OnEnable() override { Note(tagName + ".OnEnable"); }
    void Start() override { Note(tagName + ".Start"); }
    void Update() override { Note(tagName + ".Update"); }
    void FixedUpdate() override { Note(tagName + ".FixedUpdate"); }
    void LateUpdate() override { Note(tagName + ".LateUpdate"); }
    void OnDisable() override { Note(tagName + ".OnDisable"); }
    void OnDestroy() override { Note(tagName + ".OnDestroy"); }
};

// Has no hooks of its own, so it can own routines or be looked up without adding anything to the
// log.
class Quiet : public Behaviour {};

// Its handlers are ordinary methods, not overrides; messages find them by the names registered
// below.
class Listener : public Behaviour {
public:
    int deaths = 0;
    int lastArg = 0;
    void OnDead() { ++deaths; }
    void OnScore(int v) { lastArg = v; }
};
// Initialising this constant performs the registration before any test runs. The second handler is
// registered only if the first call returned true.
const bool kListenerRegistered =
    MessageRegistry::Register("OnDead", &Listener::OnDead) && MessageRegistry::Register("OnScore", &Listener::OnScore);

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    // The log is declared after world and so is destroyed before it. Clearing the pointer here
    // keeps hooks that run while the world goes down from writing to a dead vector.
    void TearDown() override { gLog = nullptr; }
    World world;
    std::vector<std::string> log;
};

TEST_F(CoreTest, HooksRunInEngineOrder) {
    Entity* e = Entity::Create("tank");
    e->AddComponent<Recorder>();
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"})) << "wake and enable run inside AddComponent";
    log.clear();
    // Exactly one fixed step fits into this frame, and Start comes ahead of it, so a behaviour is
    // set up before its first FixedUpdate.
    world.Tick(0.02);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
    log.clear();
    Object::Destroy(e);
    EXPECT_TRUE(log.empty()) << "destroy is deferred to the end of the frame";
    // No time passes, so no fixed step appears; the doomed entity still gets its update hooks and
    // goes once they are done.
    world.Tick(0.0);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Update", "r.LateUpdate", "r.OnDisable", "r.OnDestroy"}));
}

TEST_F(CoreTest, HandleReadsAbsentAfterDestroy) {
    Entity* e = Entity::Create("shell");
    auto* q = e->AddComponent<Quiet>();
    Handle<Entity> he(e);
    Handle<Quiet> hq(q);
    Object::DestroyImmediate(e);
    EXPECT_FALSE(he);
    EXPECT_FALSE(hq);
    Entity* reused = Entity::Create("other");  // the freed slot may be reused
    // If the new entity took over the same slot, a handle that compared nothing but the place
    // would now read as the new entity; the old one has to stay absent.
    EXPECT_FALSE(he);
    EXPECT_EQ(Handle<Entity>(reused).get(), reused);
}

TEST_F(CoreTest, InactiveEntityWakesWhenFirstActivated) {
    Entity* parent = Entity::Create("parent");
    parent->SetActive(false);
    Entity* child = Entity::Create("child", &parent->transform());
    // Under an inactive parent even Awake is held back. It comes with OnEnable on the first
    // activation, and switching the parent off later brings OnDisable alone.
    child->AddComponent<Recorder>();
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    log.clear();
    parent->SetActive(false);
    EXPECT_EQ(log, (std::vector<std::string>{"r.OnDisable"}));
}

TEST_F(CoreTest, TwoFixedStepsRunInsideOneFrameOfFortyMilliseconds) {
    Entity::Create("e")->AddComponent<Recorder>();
    // Gets Start out of the way and uses up its 0.02 s in one step, so no remainder can add a
    // third step to the next frame.
    world.Tick(0.02);
    log.clear();
    world.Tick(0.04);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.FixedUpdate"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.Update"), 1);
}

TEST_F(CoreTest, TimeScaleZeroFreezesGameTimeAndPhysicsSteps) {
    Entity::Create("e")->AddComponent<Recorder>();
    Time::SetTimeScale(0);
    // Ten frames make 1 s of real time, of which a scale of zero lets nothing through to game
    // time.
    world.AdvanceFrames(10, 0.1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.FixedUpdate"), 0);
    EXPECT_FLOAT_EQ(Time::time(), 0.0f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-5);
}

// The flag is held by reference while the routine is suspended, so it must outlive the routine; it
// becomes true only when the wait has run to its end.
Routine WaitOneSecond(bool& done) {
    co_await WaitForSeconds{1.0f};
    done = true;
}

TEST_F(CoreTest, GameTimeWaitFollowsTimeScale) {
    auto* q = Entity::Create("e")->AddComponent<Quiet>();
    bool done = false;
    Time::SetTimeScale(0.5f);
    q->StartCoroutine(WaitOneSecond(done));
    world.AdvanceFrames(19, 0.1);  // 1.9 s real = 0.95 s game
    EXPECT_FALSE(done);
    // The twentieth frame brings game time to 2.0 * 0.5 = 1.0 s, and the wait must end in that
    // very frame.
    world.AdvanceFrames(1, 0.1);
    EXPECT_TRUE(done);
}

// The flag real picks the clock: real time, or game time that follows the time scale.
Routine WaitSeconds(float seconds, bool real, bool& done) {
    if (real) co_await WaitForSecondsRealtime{seconds};
    else co_await WaitForSeconds{seconds};
    done = true;
}

TEST_F(CoreTest, AWaitOfWholeStepsEndsOnItsLastStep) {
    struct Case {
        // Each wait is a whole number of steps, as in 0.7 / 0.02 = 35. Added up in floating point,
        // such steps can fall a hair short of the target, and a bare comparison would then take
        // one frame too many.
        float seconds;
        int steps;  // of 0.02 s, one frame each
    } cases[] = {{0.02f, 1}, {0.1f, 5}, {0.2f, 10}, {0.3f, 15}, {0.7f, 35}, {1.1f, 55}, {2.6f, 130}};
    for (const bool real : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(real ? "real " : "game ") + std::to_string(c.seconds));
            auto* q = Entity::Create("e")->AddComponent<Quiet>();
            bool done = false;
            q->StartCoroutine(WaitSeconds(c.seconds, real, done));
            int frames = 0;
            // The limit of five extra frames turns a wait that never ends into a failed comparison
            // instead of a hang.
            while (!done && frames < c.steps + 5) {
                world.AdvanceFrames(1, 0.02);
                ++frames;
            }
            EXPECT_EQ(frames, c.steps);
        }
    }
}

TEST_F(CoreTest, RoutineEndsWithEntityDeactivationButNotWithDisabledComponent) {
    struct Case {
        const char* name;
        bool deactivateEntity;
        bool expectDone;
    } cases[] = {{"entity deactivated", true, false}, {"component disabled", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* e = Entity::Create("e");
        auto* q = e->AddComponent<Quiet>();
        bool done = false;
        q->StartCoroutine(WaitOneSecond(done));
        if (c.deactivateEntity) {
            e->SetActive(false);
        } else {
            q->SetEnabled(false);
        }
        // Three seconds pass, well beyond the wait of one, so the routine has either finished or
        // been stopped. Both ways must leave no live routine behind.
        world.AdvanceFrames(60, 0.05);
        EXPECT_EQ(done, c.expectDone);
        EXPECT_EQ(world.routines().liveCount(), 0u);
    }
}

TEST_F(CoreTest, DestroyingOwnerEndsItsRoutinesAndFreesTheirFrames) {
    Entity* e = Entity::Create("e");
    auto* q = e->AddComponent<Quiet>();
    bool done = false;
    q->StartCoroutine(WaitOneSecond(done));
    EXPECT_EQ(world.routines().liveCount(), 1u);
    Object::DestroyImmediate(e);
    // The count falls at once, without a frame in between. The five seconds that follow show that
    // nothing resumes the routine later.
    EXPECT_EQ(world.routines().liveCount(), 0u);
    world.AdvanceFrames(100, 0.05);
    EXPECT_FALSE(done);
}

// Runs up to its first wait as soon as it is awaited, which is why "child start" is logged before
// any frame has passed.
Routine Child(std::vector<std::string>& out) {
    out.push_back("child start");
    co_await NextFrame{};
    out.push_back("child end");
}
Routine Parent(std::vector<std::string>& out) {
    out.push_back("parent start");
    co_await Child(out);
    out.push_back("parent after child");
    // The condition already holds when this line is reached, since the log has four entries by
    // then; the second tick below must find the routine finished.
    co_await WaitUntil{[&out] { return out.size() >= 4; }};
}

TEST_F(CoreTest, AwaitedChildRoutineResumesItsParentWhenItEnds) {
    auto* q = Entity::Create("e")->AddComponent<Quiet>();
    std::vector<std::string> out;
    q->StartCoroutine(Parent(out));
    EXPECT_EQ(out, (std::vector<std::string>{"parent start", "child start"}));
    world.Tick(0.02);
    EXPECT_EQ(out, (std::vector<std::string>{"parent start", "child start", "child end", "parent after child"}));
    world.Tick(0.02);
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

// Starts one routine from the hook it is told, and notes the frames in which
// the routine began and resumed.
enum class Hook { Start, FixedUpdate, Update, LateUpdate };
enum class Wait { NextFrame, ZeroSeconds, ZeroRealSeconds, EndOfFrame };

// Notes the frame number on both sides of one wait, so the difference is the number of frames it
// took. The waits are different types, so each needs its own co_await in a branch.
Routine WaitOnce(Wait wait, int& began, int& resumed) {
    began = Time::frameCount();
    switch (wait) {
        case Wait::NextFrame: co_await NextFrame{}; break;
        case Wait::ZeroSeconds: co_await WaitForSeconds{0}; break;
        case Wait::ZeroRealSeconds: co_await WaitForSecondsRealtime{0}; break;
        case Wait::EndOfFrame: co_await WaitForEndOfFrame{}; break;
    }
    resumed = Time::frameCount();
}

// Starts a single routine from the chosen hook. The routine writes through references to began and
// resumed, so both live in the component that owns it; -1 means that point was not reached.
class StartsFromHook : public Behaviour {
public:
    Hook hook = Hook::Update;
    Wait wait = Wait::NextFrame;
    int began = -1, resumed = -1;
    void Start() override { Begin(Hook::Start); }
    void FixedUpdate() override { Begin(Hook::FixedUpdate); }
    void Update() override { Begin(Hook::Update); }
    void LateUpdate() override { Begin(Hook::LateUpdate); }

private:
    void Begin(Hook from) {
        // The hooks come round again every frame; without the started_ check, later routines would
        // overwrite the frame numbers of the first.
        if (from != hook || started_) return;
        started_ = true;
        StartCoroutine(WaitOnce(wait, began, resumed));
    }
    bool started_ = false;
};

TEST_F(CoreTest, AWaitForTheNextFrameOrNoTimeEndsInTheNextFrameWhicheverHookBeganIt) {
    struct Case {
        Hook hook;
        Wait wait;
        int frames;  // after the frame it began in: 1 is the next frame, 0 the same
    };
    const Case cases[] = {
        {Hook::Start, Wait::NextFrame, 1},
        {Hook::FixedUpdate, Wait::NextFrame, 1},
        {Hook::Update, Wait::NextFrame, 1},
        {Hook::LateUpdate, Wait::NextFrame, 1},
        {Hook::Start, Wait::ZeroSeconds, 1},
        {Hook::Update, Wait::ZeroSeconds, 1},
        {Hook::LateUpdate, Wait::ZeroSeconds, 1},
        {Hook::Update, Wait::ZeroRealSeconds, 1},
        {Hook::FixedUpdate, Wait::ZeroRealSeconds, 1},
        {Hook::Update, Wait::EndOfFrame, 0},
        {Hook::Start, Wait::EndOfFrame, 0},
        {Hook::LateUpdate, Wait::EndOfFrame, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "hook " << int(c.hook) << " wait " << int(c.wait));
        // Each case gets a world of its own, and the scope makes it the current one so that
        // Entity::Create builds there.
        World own;
        WorldScope scope(own);
        auto* s = Entity::Create("s")->AddComponent<StartsFromHook>();
        s->hook = c.hook;
        s->wait = c.wait;
        // Every frame is one fixed step long, so the FixedUpdate cases get their hook as well.
        own.AdvanceFrames(4, 0.02);
        // A value of -1 here would mean that the chosen hook never started the routine.
        ASSERT_GE(s->began, 1);
        EXPECT_EQ(s->resumed, s->began + c.frames);
    }
    // Begun outside any frame, the next frame is the coming one.
    auto* q = Entity::Create("q")->AddComponent<Quiet>();
    int began = -1, resumed = -1;
    world.Tick(0.02);
    // Started between two ticks, the routine reads the number of the frame that has just ended, so
    // the next tick counts as one frame later.
    q->StartCoroutine(WaitOnce(Wait::NextFrame, began, resumed));
    world.Tick(0.02);
    EXPECT_EQ(resumed, began + 1);
}

TEST_F(CoreTest, MessageReachesActiveDescendantsOnlyWithoutRequiringReceivers) {
    Entity* root = Entity::Create("tank");
    auto* onRoot = root->AddComponent<Listener>();
    Entity* activeChild = Entity::Create("turret", &root->transform());
    auto* onActive = activeChild->AddComponent<Listener>();
    Entity* hiddenChild = Entity::Create("hidden", &root->transform());
    auto* onHidden = hiddenChild->AddComponent<Listener>();
    // Switched off after its listener was added, so the listener exists and is passed over purely
    // because its entity is inactive.
    hiddenChild->SetActive(false);
    Entity::Create("no receiver", &root->transform())->AddComponent<Quiet>();

    root->BroadcastMessage("OnDead");
    root->BroadcastMessage("OnScore", 7);
    // No handler is registered under this name; sending it must simply have no effect.
    root->BroadcastMessage("NobodyListens");
    EXPECT_EQ(onRoot->deaths, 1);
    EXPECT_EQ(onActive->deaths, 1);
    EXPECT_EQ(onHidden->deaths, 0);
    EXPECT_EQ(onActive->lastArg, 7);

    activeChild->SendMessage("OnDead");
    EXPECT_EQ(onActive->deaths, 2);
    EXPECT_EQ(onRoot->deaths, 1) << "SendMessage stays on its entity";
}

TEST_F(CoreTest, LookupsFollowHierarchyOrder) {
    Entity* root = Entity::Create("Root");
    Entity* a = Entity::Create("A", &root->transform());
    Entity* b = Entity::Create("B", &root->transform());
    Entity* a1 = Entity::Create("A1", &a->transform());
    auto* qb = b->AddComponent<Quiet>();
    auto* qa1 = a1->AddComponent<Quiet>();
    EXPECT_EQ(root->GetComponentInChildren<Quiet>(), qa1) << "depth-first: A's subtree before B";
    EXPECT_EQ(root->GetComponentsInChildren<Quiet>(), (std::vector<Quiet*>{qa1, qb}));
    // Moving B to the front makes the walk B, A, A1, so its component is now met first.
    b->transform().SetSiblingIndex(0);
    EXPECT_EQ(root->GetComponentInChildren<Quiet>(), qb);
    // A1 becomes inactive along with its parent, which leaves B's component alone unless inactive
    // ones are asked for.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentsInChildren<Quiet>().size(), 1u);
    EXPECT_EQ(root->GetComponentsInChildren<Quiet>(true).size(), 2u);
    // A1 carries a Quiet itself, but the upward search passes over inactive entities, and the root
    // has none to offer.
    EXPECT_EQ(a1->GetComponentInParent<Quiet>(), nullptr);
    EXPECT_EQ(Entity::Find("Root/B"), b);
    EXPECT_EQ(Entity::Find("A1"), nullptr) << "Find skips inactive entities";
}

TEST_F(CoreTest, ReparentKeepsWorldPoseOrLocalPose) {
    Entity* p = Entity::Create("p");
    p->transform().SetPosition({10, 0, 0});
    p->transform().SetRotation(Quaternion::Euler(0, 90, 0));
    Entity* c = Entity::Create("c");
    c->transform().SetPosition({1, 2, 3});
    // With true the world position is kept, so the local one has to change to make up for the
    // parent's move and turn.
    c->transform().SetParent(&p->transform(), true);
    EXPECT_TRUE(c->transform().position() == Vector3(1, 2, 3));
    Entity* d = Entity::Create("d");
    d->transform().SetLocalPosition({0, 0, 1});
    d->transform().SetParent(&p->transform(), false);
    // The parent's turn of 90 degrees about y carries local +z onto world +x, so (0, 0, 1) ends at
    // 10 + 1 = 11 on x.
    EXPECT_TRUE(d->transform().position() == Vector3(11, 0, 0)) << d->transform().position().ToString();
    EXPECT_TRUE(p->transform().InverseTransformPoint(d->transform().position()) == Vector3(0, 0, 1));
}

TEST_F(CoreTest, DisablingDuringUpdateSkipsOnlyThatBehaviour) {
    struct Disabler : Behaviour {
        Behaviour* victim = nullptr;
        void Update() override {
            Note("disabler");
            if (victim) victim->SetEnabled(false);
        }
    };
    auto* d = Entity::Create("d")->AddComponent<Disabler>();
    // Made after the disabler and so updated after it: switching it off must take effect within
    // the walk that is already under way.
    auto* r = Entity::Create("r")->AddComponent<Recorder>();
    d->victim = r;
    world.Tick(0.01);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.Update"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "r.OnDisable"), 1);
}

TEST_F(CoreTest, PostedActionsRunOnTheMainThreadAtFrameStart) {
    std::vector<int> order;
    std::thread worker([&] {
        world.Post([&] { order.push_back(1); });
        world.Post([&] { order.push_back(2); });
    });
    // Joining first means both actions are already queued when the list is checked, so an empty
    // list shows that Post does not run them on the worker. It also rules out a race on order.
    worker.join();
    EXPECT_TRUE(order.empty());
    world.Tick(0.01);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

// Component types that carry an interface at different places in their
// layout, so a look-up by interface must find a different part of each.
struct Aimable {
    virtual ~Aimable() = default;
    virtual int aimId() const = 0;
};
// Aimable is listed ahead of Behaviour, so a pointer to one part generally needs adjusting to
// reach the other.
struct AimFirst : Aimable, Behaviour {
    int aimId() const override { return 1; }
};
// Its data pushes the Aimable part of AimLater further from the start of the object.
struct Padding {
    virtual ~Padding() = default;
    double pad[3] = {};
};
struct AimLater : Behaviour, Padding, Aimable {
    int aimId() const override { return 2; }
};
// A second level of inheritance: looking up AimLater must accept this type too, while looking it
// up by its own name must not return an AimLater.
struct AimLaterStill : AimLater {
    int aimId() const override { return 3; }
};

TEST_F(CoreTest, LookupsByTypeFindTheRightPartOfEveryComponentType) {
    Entity* e = Entity::Create("e");
    auto* quiet = e->AddComponent<Quiet>();
    auto* first = e->AddComponent<AimFirst>();
    auto* later = e->AddComponent<AimLater>();
    auto* still = e->AddComponent<AimLaterStill>();
    // Asked twice: the second answer comes from what the first one learnt.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // The casts move each pointer to its Aimable part, so the comparison fails if the look-up
        // returns the start of the component instead. Calling aimId below uses the same pointers
        // for real.
        EXPECT_EQ(e->GetComponents<Aimable>(),
                  (std::vector<Aimable*>{static_cast<Aimable*>(first), static_cast<Aimable*>(later),
                                         static_cast<Aimable*>(still)}));
        std::vector<int> ids;
        for (Aimable* a : e->GetComponents<Aimable>()) ids.push_back(a->aimId());
        EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
        EXPECT_EQ(e->GetComponent<AimLater>(), later) << "a base type finds the first of its kinds";
        EXPECT_EQ(e->GetComponents<AimLaterStill>(), (std::vector<AimLaterStill*>{still}));
        // Each of the four added components is a Behaviour, so the answer is the one added first.
        EXPECT_EQ(e->GetComponent<Behaviour>(), quiet);
        EXPECT_EQ(e->GetComponent<Recorder>(), nullptr);
        EXPECT_EQ(e->GetComponent<Transform>(), &e->transform());
    }
    // Another entity's components of the same types answer the same way.
    Entity* other = Entity::Create("other");
    auto* otherStill = other->AddComponent<AimLaterStill>();
    EXPECT_EQ(other->GetComponent<Aimable>(), static_cast<Aimable*>(otherStill));
    EXPECT_EQ(other->GetComponent<AimFirst>(), nullptr);
}

// A behaviour waiting for its start is in no walk; one that its own start
// disables or destroys never updates; enabling it again brings it back.
TEST_F(CoreTest, OnlyStartedEnabledBehavioursUpdate) {
    struct Starter : Behaviour {
        enum class OnStart { Nothing, Disable, Destroy } onStart = OnStart::Nothing;
        int updates = 0;
        void Start() override {
            if (onStart == OnStart::Disable) SetEnabled(false);
            if (onStart == OnStart::Destroy) World::Current().DestroyImmediate(this);
        }
        void Update() override { ++updates; }
    };
    auto* plain = Entity::Create("plain")->AddComponent<Starter>();
    auto* disables = Entity::Create("disables")->AddComponent<Starter>();
    disables->onStart = Starter::OnStart::Disable;
    Entity* doomedEntity = Entity::Create("destroys");
    auto* destroys = doomedEntity->AddComponent<Starter>();
    destroys->onStart = Starter::OnStart::Destroy;
    // The raw pointer dangles once Start destroys the component, so its absence is checked through
    // a handle taken beforehand.
    const Handle<Starter> destroyed(destroys);
    world.AdvanceFrames(3);
    // Start and the first Update share a frame, so three frames give three updates.
    EXPECT_EQ(plain->updates, 3);
    EXPECT_EQ(disables->updates, 0);
    EXPECT_FALSE(destroyed);
    disables->SetEnabled(true);
    world.AdvanceFrames(2);
    EXPECT_EQ(disables->updates, 2) << "started once, it joins the walk as soon as it is enabled";
    const int before = plain->updates;
    plain->entity().SetActive(false);
    world.AdvanceFrames(1);
    plain->entity().SetActive(true);
    world.AdvanceFrames(1);
    // The frame spent inactive adds nothing and the one after adds one; the behaviour rejoins
    // without a frame's delay.
    EXPECT_EQ(plain->updates, before + 1);
}

// A hook that throws is logged; the behaviours after it still run.
TEST_F(CoreTest, AThrowingUpdateSkipsOnlyItself) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("boom"); }
    };
    auto* before = Entity::Create("before")->AddComponent<Recorder>();
    before->tagName = "before";
    Entity::Create("thrower")->AddComponent<Thrower>();
    // Two throwers in a row show that the walk carries on after a second failure as well, since
    // the last recorder stands behind both.
    Entity::Create("thrower2")->AddComponent<Thrower>();
    auto* after = Entity::Create("after")->AddComponent<Recorder>();
    after->tagName = "after";
    world.Tick(0.01);
    world.Tick(0.01);
    EXPECT_EQ(std::count(log.begin(), log.end(), "before.Update"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after.Update"), 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "after.LateUpdate"), 2);
}

// Frame walks call a behaviour's hooks directly through the type it was made
// as, so each case checks that the override reached is that type's own.
struct NotesUpdate : Behaviour {
    void Update() override { Note("base"); }
};
struct OverridesAgain : NotesUpdate {
    void Update() override { Note("again"); }
};
struct InheritsIt : NotesUpdate {};
// The Behaviour part is not the first base here, and Update is inherited while LateUpdate is its
// own, so one type covers an adjusted pointer and hooks from two levels.
struct MixedIn : Aimable, NotesUpdate {
    int aimId() const override { return 4; }
    void LateUpdate() override { Note("mixed late"); }
};

TEST_F(CoreTest, HooksReachTheOverrideOfTheTypeMade) {
    struct Case {
        const char* name;
        // AddComponent needs the type at compile time, so each row carries a small function that
        // makes its own.
        Behaviour* (*add)(Entity&);
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"base", [](Entity& e) -> Behaviour* { return e.AddComponent<NotesUpdate>(); }, {"base"}},
        {"overrides again", [](Entity& e) -> Behaviour* { return e.AddComponent<OverridesAgain>(); }, {"again"}},
        {"inherits", [](Entity& e) -> Behaviour* { return e.AddComponent<InheritsIt>(); }, {"base"}},
        {"mixed in", [](Entity& e) -> Behaviour* { return e.AddComponent<MixedIn>(); }, {"base", "mixed late"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Entity* e = Entity::Create(c.name);
        c.add(*e);
        // The first tick takes care of starting; the log is cleared after it so that only the
        // hooks of a settled frame are compared.
        world.Tick(0.0);
        log.clear();
        world.Tick(0.0);
        EXPECT_EQ(log, c.notes);
        // Removed at once, or its hooks would also appear in the log of the next case.
        Object::DestroyImmediate(e);
    }
}

// A component's storage is taken back when it goes, also when the component
// does not start where its most-derived object does, and when its
// constructor throws; the next component gets storage of its own.
TEST_F(CoreTest, AFreedComponentsStorageServesTheNextOneWhole) {
    struct Refuses : Behaviour {
        Refuses() { throw std::runtime_error("refused"); }
    };
    Entity* e = Entity::Create("e");
    // The exception must reach the caller, and the entity must not keep a half-made component.
    EXPECT_THROW(e->AddComponent<Refuses>(), std::runtime_error);
    EXPECT_EQ(e->components().size(), 1u) << "only the transform";
    auto* doomed = e->AddComponent<MixedIn>();
    auto* kept = e->AddComponent<MixedIn>();
    Object::DestroyImmediate(doomed);
    auto* next = e->AddComponent<MixedIn>();
    // Both addresses are taken at the same base, so their distance is that between the whole
    // objects. It may be negative if the new one lies lower in memory, hence the absolute value;
    // less than one object's size would mean overlap.
    const auto* keptStart = reinterpret_cast<const char*>(static_cast<Aimable*>(kept));
    const auto* nextStart = reinterpret_cast<const char*>(static_cast<Aimable*>(next));
    EXPECT_GE(std::abs(nextStart - keptStart), static_cast<std::ptrdiff_t>(sizeof(MixedIn)));
    EXPECT_EQ(kept->aimId(), 4);
    EXPECT_EQ(next->aimId(), 4);
    // The order is that of adding, even if the new component took over the place freed ahead of
    // the kept one.
    EXPECT_EQ(e->GetComponents<Aimable>(), (std::vector<Aimable*>{kept, next}));
}

}  // namespace

// Every world keeps its own components: one world ending leaves the other's
// behaviours whole and walking.
TEST(WorldComponents, EachWorldFreesItsOwn) {
    struct Counter : Behaviour {
        int updates = 0;
        void Update() override { ++updates; }
    };
    World kept;
    std::vector<Counter*> counters;
    {
        World gone;
        for (int i = 0; i < 40; ++i) {
            // Odd turns build in kept and even ones in gone, 20 each and interleaved, so storage
            // shared between the worlds would mix their components.
            WorldScope scope(i % 2 ? kept : gone);
            Counter* c = Entity::Create("c")->AddComponent<Counter>();
            if (i % 2) counters.push_back(c);
        }
        gone.AdvanceFrames(2);
    }
    // The two frames run by the other world must not count here: the result is 3 and not 5.
    kept.AdvanceFrames(3);
    for (const Counter* c : counters) EXPECT_EQ(c->updates, 3);
}

namespace {
// Records its own teardown and what it could still find while it went.
struct OrderedService : WorldService {
    explicit OrderedService(World& w) : world(w) {}
    // Defined further down, because it looks up FirstService, a type that derives from this one
    // and is not yet complete here.
    ~OrderedService() override;
    World& world;
    std::vector<std::string>* log = nullptr;
    std::string name;
};
// Adds nothing but a type of its own, which is what the world looks services up by.
struct FirstService : OrderedService {
    using OrderedService::OrderedService;
};
struct SecondService : OrderedService {
    // Made from inside another's constructor, as the physics world makes its helpers.
    explicit SecondService(World& w) : OrderedService(w) { w.Service<FirstService>(); }
};
OrderedService::~OrderedService() {
    // A service that was given no log goes silently, as the one made in world b does.
    if (!log) return;
    // FindService looks without creating, so asking during teardown does not bring a service back.
    log->push_back(name + (world.FindService<FirstService>() ? " sees first" : " alone"));
}
}  // namespace

TEST(WorldServices, AreMadeOncePerWorldAndGoInReverseOrder) {
    std::vector<std::string> log;
    {
        World a;
        World b;
        EXPECT_EQ(a.FindService<SecondService>(), nullptr);
        SecondService& second = a.Service<SecondService>();
        EXPECT_EQ(&a.Service<SecondService>(), &second);
        EXPECT_NE(a.FindService<FirstService>(), nullptr);  // made by the second's constructor
        EXPECT_EQ(b.FindService<FirstService>(), nullptr);
        EXPECT_NE(&b.Service<FirstService>(), a.FindService<FirstService>());
        // A service is constructed from its world alone, so the log and name are filled in
        // afterwards. The log stands outside the block because the destructors write to it as the
        // worlds end.
        second.log = &log;
        second.name = "second";
        a.Service<FirstService>().log = &log;
        a.Service<FirstService>().name = "first";
    }
    // The first was made first (inside the second's constructor), so it goes
    // last, and neither finds itself while it is destroyed.
    EXPECT_EQ(log, (std::vector<std::string>{"second sees first", "first alone"}));
}

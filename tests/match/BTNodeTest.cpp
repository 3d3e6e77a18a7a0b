// The behaviour tree's node kinds ticked by hand on a bare controller:
// selector order, the behaviour node's hold, the condition node's result,
// the continue node's pin and the behaviours' start and end edges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "match/ai/BTBehaviours.h"
#include "match/ai/BTNode.h"
#include "match/ai/BTObject.h"
#include "match/ai/BTTankController.h"

namespace game {
namespace {

// A behaviour that returns what it is told and counts its edges.
class ProbeBehaviour : public BTBehaviour {
public:
    void OnStartBehaviour() override { ++starts; }
    void OnEndBehaviour() override { ++ends; }
    bool UpdateBehaviour() override {
        ++runs;
        return result;
    }
    bool result = true;
    int starts = 0, ends = 0, runs = 0;
};

// Answers with whatever `pass` holds and counts how often it was asked, so a test can tell a
// condition that failed from one that was not tested.
class ProbeCondition : public BTCondition {
public:
    bool ConditionCheck() override {
        ++tests;
        return pass;
    }
    bool pass = true;
    int tests = 0;
};

class BTNodeTest : public ::testing::Test {
protected:
    BTNodeTest() : scope(world) {
        tank = world.CreateEntity("Tank");
        controller = tank->AddComponent<BTTankController>();
        root = world.CreateEntity("Root", &tank->transform())->AddComponent<BTNode>();
    }
    template <typename Node>
    Node* AddNode(BTNode* parent, const std::string& name) {
        // The child is appended under the parent's transform, so the order of AddNode calls is the
        // order in which a selector tries the nodes.
        return world.CreateEntity(name, &parent->transform())->AddComponent<Node>();
    }
    // One tick as the controller runs it.
    void Tick() {
        // Both passes go over every collected object, whether or not the tree reached it this
        // tick. The start and end edges are judged per tick, so the passes have to enclose the
        // update.
        for (BTObject* o : controller->btObjects) o->BeforeUpdateAction();
        if (controller->continueNode) controller->continueNode->UpdateAction();
        else root->UpdateAction();
        for (BTObject* o : controller->btObjects) o->AfterUpdateAction();
    }
    void Init() {
        root->Init(controller, nullptr);
        // btObjects is a snapshot of raw pointers. Nodes or behaviours added or destroyed later
        // need another Init, or Tick would miss them or use dead ones.
        controller->btObjects = root->entity().GetComponentsInChildren<BTObject>(true);
    }

    engine::World world;
    // Declared after world because it is built from it; on destruction the scope closes before the
    // world goes.
    engine::WorldScope scope;
    engine::Entity* tank = nullptr;
    BTTankController* controller = nullptr;
    BTNode* root = nullptr;
};

TEST_F(BTNodeTest, SelectorStopsAtTheFirstChildThatReturnsTrue) {
    // A behaviour that is running returns false and holds the selector, so the flags are inverted
    // below. In the second row the first child is done and the second is running: the runs are 1,
    // 1 and 0.
    struct Case {
        bool firstRunning, secondRunning;
        int secondRuns, thirdRuns;
    } cases[] = {{true, true, 0, 0}, {false, true, 1, 0}, {false, false, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.firstRunning << c.secondRunning);
        // Taken as a copy, since destroying a child changes the list being walked.
        auto kids = root->entity().children();
        for (engine::Entity* child : kids) world.DestroyImmediate(child);
        ProbeBehaviour* probes[3];
        for (int i = 0; i < 3; ++i)
            probes[i] =
                AddNode<BTBehaviourNode>(root, "N" + std::to_string(i))->entity().AddComponent<ProbeBehaviour>();
        probes[0]->result = !c.firstRunning;
        probes[1]->result = !c.secondRunning;
        // Has to follow the rebuild: btObjects still points at the previous row's destroyed
        // behaviours.
        Init();
        Tick();
        EXPECT_EQ(probes[0]->runs, 1);
        EXPECT_EQ(probes[1]->runs, c.secondRuns);
        EXPECT_EQ(probes[2]->runs, c.thirdRuns);
    }
}

TEST_F(BTNodeTest, BehaviourNodeRunsEveryBehaviourAndIsTrueWhileAnyIsRunning) {
    auto* node = AddNode<BTBehaviourNode>(root, "N");
    auto* a = node->entity().AddComponent<ProbeBehaviour>();
    auto* b = node->entity().AddComponent<ProbeBehaviour>();
    Init();
    // Both behaviours report done, so the node lets the selector go on.
    EXPECT_FALSE(node->UpdateAction());
    a->result = false;
    EXPECT_TRUE(node->UpdateAction());
    // The second behaviour ran on both updates although the first was still running on the last
    // one: behaviours on one node do not cut each other off.
    EXPECT_EQ(b->runs, 2);
}

TEST_F(BTNodeTest, PassingConditionNodeIsTrueWhateverItsChildrenDid) {
    auto* cond = AddNode<BTConditionNode>(root, "C");
    auto* probe = cond->entity().AddComponent<ProbeCondition>();
    Init();
    EXPECT_TRUE(cond->UpdateAction());  // no children
    auto* child = AddNode<BTBehaviourNode>(cond, "Done")->entity().AddComponent<ProbeBehaviour>();
    Init();
    EXPECT_TRUE(cond->UpdateAction());
    EXPECT_EQ(child->runs, 1);
    probe->pass = false;
    EXPECT_FALSE(cond->UpdateAction());
    // Still 1: a failed condition keeps the node from visiting its children.
    EXPECT_EQ(child->runs, 1);
}

TEST_F(BTNodeTest, ContinueNodeHoldsTheTickUntilABehaviourReleasesIt) {
    auto* pin = AddNode<BTConditionNode>(root, "Pin");
    pin->isContinueNode = true;
    auto* cond = pin->entity().AddComponent<ProbeCondition>();
    auto* work = AddNode<BTBehaviourNode>(pin, "Work")->entity().AddComponent<ProbeBehaviour>();
    // Work stays running and so keeps the selector inside the pin from reaching Release, its next
    // sibling.
    work->result = false;
    auto* release = AddNode<BTBehaviourNode>(pin, "Release");
    release->entity().AddComponent<BTSetNoContinueNode>();
    auto* other = AddNode<BTBehaviourNode>(root, "Other")->entity().AddComponent<ProbeBehaviour>();
    Init();
    Tick();
    EXPECT_EQ(controller->continueNode, pin);
    cond->pass = false;  // no longer tested while pinned
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(cond->tests, 1);
    // One run from the root and three from the pin.
    EXPECT_EQ(work->runs, 4);
    EXPECT_EQ(other->runs, 0);
    work->result = true;  // lets the selector reach the release
    Tick();
    EXPECT_EQ(controller->continueNode, nullptr);
    Tick();  // from the root again: the condition fails, the sibling runs
    EXPECT_EQ(cond->tests, 2);
    EXPECT_EQ(other->runs, 1);
}

TEST_F(BTNodeTest, ARunOfConsecutiveTicksGetsOneStartAndOneEndCall) {
    auto* cond = AddNode<BTConditionNode>(root, "C");
    auto* gate = cond->entity().AddComponent<ProbeCondition>();
    auto* probe = AddNode<BTBehaviourNode>(cond, "B")->entity().AddComponent<ProbeBehaviour>();
    Init();
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(probe->starts, 1);
    EXPECT_EQ(probe->ends, 0);
    gate->pass = false;
    Tick();
    // The end call comes with the first tick that does not run the behaviour; the second such tick
    // adds none.
    EXPECT_EQ(probe->ends, 1);
    Tick();
    EXPECT_EQ(probe->ends, 1);
    gate->pass = true;
    Tick();
    EXPECT_EQ(probe->starts, 2);
}

TEST_F(BTNodeTest, AttackShotsComeLockTimeAndOneStepApart) {
    auto* attack = AddNode<BTBehaviourNode>(root, "A")->entity().AddComponent<BTAttack>();
    attack->lockTime = 0.1f;
    Init();
    // Without a target no shot is requested; the countdown still runs.
    const float step = static_cast<float>(world.time().fixedDeltaTime);
    int firstFire = -1;
    for (int i = 0; i < 40; ++i) {
        const float before = attack->lTime;
        Tick();
        // Without a target there is no shot to count, so a shot is recognised by its refill: the
        // countdown was used up before the tick and stands at exactly lockTime after it.
        if (before <= 0 && attack->lTime == attack->lockTime) {
            if (firstFire < 0) firstFire = i;
            else {
                // With a step of 0.02, for example, the gap would be 0.12, six ticks. Half a step
                // of tolerance leaves room for rounding but not for a tick more or less.
                EXPECT_NEAR((i - firstFire) * step, attack->lockTime + step, step * 0.5f);
                break;
            }
        }
    }
    EXPECT_GE(firstFire, 0);
    EXPECT_EQ(controller->shotsRequested, 0);
}

}  // namespace
}  // namespace game

/*
 * Checks the pool through which one driver updates managed objects, heaviest first, in a fixed, an
 * update and a late pass. Component objects join the pool when they are enabled and leave it when
 * disabled, while others are added and removed by hand. The test objects write each call into a
 * shared log as a pass letter and a weight, so the order of the log is the order of the calls.
 * Several tests pin what happens when the pool changes while it is being walked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/BaseBehaviour.h"
#include "framework/core/BeManageredNetBehaviour.h"
#include "framework/core/BeManageredUpdateController.h"
#include "support/LogCapture.h"

namespace game {
namespace {

using Controller = BeManageredUpdateController;

// A managed object of either base that notes each call as pass and weight.
template <typename Base>
class Noting : public Base {
public:
    int32_t weight = 0;
    std::vector<std::string>* log = nullptr;
    std::function<void(Noting&)> onUpdate;

    int32_t ExcuteWeight() const override { return weight; }
    // The call is noted before the hook runs, so it is in the log even if the hook throws or
    // disables the object.
    void MUpdate() override {
        Note("u");
        if (onUpdate) onUpdate(*this);
    }
    void MLateUpdate() override { Note("l"); }
    void MFixedUpdate() override { Note("f"); }

private:
    void Note(const char* pass) {
        if (log) log->push_back(std::string(pass) + std::to_string(weight));
    }
};
using Weighted = Noting<BeManageredBehaviour>;
using NetWeighted = Noting<BeManageredNetBehaviour>;  // the frame clock and the camp objects

// A managed object that is no component, so its NeedBeExcute is free.
class Plain : public IBeManageredObject {
public:
    bool need = true;
    int calls = 0;
    void MUpdate() override { ++calls; }
    void MLateUpdate() override {}
    void MFixedUpdate() override {}
    bool NeedBeExcute() const override { return need; }
    int32_t ExcuteWeight() const override { return 0; }
};

class ManagedUpdateTest : public ::testing::Test {
protected:
    template <typename T = Weighted>
    T* Make(int32_t weight, bool enabled = true) {
        // An inactive entity gets its component while inactive, so the enable step further down
        // does not put the object into the pool.
        engine::Entity* e = engine::Entity::Create("w" + std::to_string(weight));
        if (!enabled) e->SetActive(false);
        auto* w = e->AddComponent<T>();
        w->weight = weight;
        w->log = &log;
        // registered with its weight at enable: re-enable now the weight is set
        w->SetEnabled(false);
        w->SetEnabled(true);
        return w;
    }
    // Picks the entries of one pass in call order. The log is not cleared between ticks, so later
    // checks see earlier calls too.
    std::vector<std::string> Pass(char pass) const {
        std::vector<std::string> out;
        for (const auto& s : log)
            if (s[0] == pass) out.push_back(s);
        return out;
    }

    engine::World world;
    std::vector<std::string> log;
};

TEST_F(ManagedUpdateTest, EachWalkRunsHeavierObjectsFirstWhateverTheRegistrationOrder) {
    const std::vector<std::vector<int32_t>> orders = {
        {0, 5, 10, 100, 1000}, {1000, 100, 10, 5, 0}, {10, 0, 1000, 5, 100}};
    for (const auto& order : orders) {
        engine::World peer;
        // The scope makes peer the current world, so each order starts with a pool of its own.
        engine::WorldScope scope(peer);
        log.clear();
        for (int32_t w : order) {
            // Weights from 10 up use the net base and lighter ones the plain base, so the order
            // has to hold across both.
            if (w >= 10) {
                Make<NetWeighted>(w);
            } else {
                Make(w);
            }
        }
        peer.Tick(0.02);  // exactly one physics step
        SCOPED_TRACE(::testing::PrintToString(order));
        EXPECT_EQ(Pass('f'), (std::vector<std::string>{"f1000", "f100", "f10", "f5", "f0"}));
        EXPECT_EQ(Pass('u'), (std::vector<std::string>{"u1000", "u100", "u10", "u5", "u0"}));
        EXPECT_EQ(Pass('l'), (std::vector<std::string>{"l1000", "l100", "l10", "l5", "l0"}));
    }
}

TEST_F(ManagedUpdateTest, RegisteringTwiceKeepsOneEntryAndDoesNotResort) {
    Weighted* a = Make(5);
    Weighted* b = Make(0);
    b->weight = 50;  // a re-sort would now put b first
    Controller::AddToPool(*b);
    ASSERT_EQ(Controller::pool().size(), 2u);
    EXPECT_EQ(Controller::pool()[0].object, a);
    EXPECT_EQ(Controller::pool()[1].object, b);
}

TEST_F(ManagedUpdateTest, DisabledOrInactiveObjectsAreNotInThePool) {
    Weighted* a = Make(1);
    Make(2, /*enabled=*/false);
    a->SetEnabled(false);
    EXPECT_TRUE(Controller::pool().empty());
    world.Tick(0.02);
    EXPECT_TRUE(log.empty());
}

TEST_F(ManagedUpdateTest, DisablingItselfSkipsTheObjectMovedIntoItsPlace) {
    Weighted* first = Make(10);
    Make(5);
    // The pool is 10, 5 and the walk is at index 0. Removing 10 moves 5 to index 0 while the walk
    // goes on to index 1, which is past the end, so 5 misses this pass.
    first->onUpdate = [](Weighted& self) { self.SetEnabled(false); };
    world.Tick(0.02);
    EXPECT_EQ(Pass('u'), (std::vector<std::string>{"u10"}));
    world.Tick(0.02);
    EXPECT_EQ(Pass('u'), (std::vector<std::string>{"u10", "u5"})) << "back in its place for the next walk";
}

TEST_F(ManagedUpdateTest, EnablingAHeavierObjectMidWalkRunsTheCurrentOneAgain) {
    Make(10);
    Weighted* current = Make(5);
    Weighted* heavy = Make(100);
    heavy->SetEnabled(false);
    current->onUpdate = [heavy](Weighted& self) {
        self.onUpdate = nullptr;
        heavy->SetEnabled(true);
    };
    world.Tick(0.02);
    // The walk is at index 1 of 10, 5 when 100 is inserted in front. The pool becomes 100, 10, 5
    // and index 2 is 5 once more, while 100 misses this pass. The late pass starts afresh and
    // reaches all three.
    EXPECT_EQ(Pass('u'), (std::vector<std::string>{"u10", "u5", "u5"}));
    EXPECT_EQ(Pass('l'), (std::vector<std::string>{"l100", "l10", "l5"}));
}

TEST_F(ManagedUpdateTest, AFalseNeedBeExcuteSkipsButKeepsThePlace) {
    Weighted* heavy = Make(10);
    Plain plain;
    // Being no component, it has no enable step to register it. The pool keeps its address, so it
    // must be removed again before this local goes out of scope.
    Controller::AddToPool(plain);
    plain.need = false;
    world.Tick(0.02);
    EXPECT_EQ(plain.calls, 0);
    ASSERT_EQ(Controller::pool().size(), 2u);
    EXPECT_EQ(Controller::pool()[1].object, &plain);
    plain.need = true;
    world.Tick(0.02);
    EXPECT_EQ(plain.calls, 1);
    Controller::RemoveFromPool(plain);
    EXPECT_EQ(Controller::pool().size(), 1u);
    EXPECT_EQ(Controller::pool()[0].object, heavy);
}

TEST_F(ManagedUpdateTest, AThrowingObjectIsLoggedAndTheWalkGoesOn) {
    testsupport::LogCapture engineLog;
    Make(10)->onUpdate = [](Weighted&) { throw std::runtime_error("boom"); };
    Make(5);
    world.Tick(0.02);
    // The u5 after the throw shows that the exception was caught per object and not around the
    // whole walk.
    EXPECT_EQ(Pass('u'), (std::vector<std::string>{"u10", "u5"}));
    EXPECT_TRUE(engineLog.Contains("托管更新出现异常：boom"));
}

TEST_F(ManagedUpdateTest, OneDriverWalksThePoolEvenWithASecondOneInTheScene) {
    Make(0);
    // A second driver that also walked the pool would put u0 into the log twice.
    engine::Entity::Create("scene driver")->AddComponent<Controller>();
    world.Tick(0.02);
    EXPECT_EQ(Pass('u'), (std::vector<std::string>{"u0"}));
}

TEST_F(ManagedUpdateTest, DestroyingAnObjectTakesItOutOfThePool) {
    Weighted* a = Make(3);
    // Destroy takes effect at the end of the frame, so the object is still in the pool for the
    // next tick's update.
    engine::Object::Destroy(&a->entity());
    world.Tick(0.02);
    EXPECT_TRUE(Controller::pool().empty());
    world.Tick(0.02);
    EXPECT_EQ(Pass('u'), (std::vector<std::string>{"u3"})) << "called in the frame it was destroyed, then never";
}

TEST_F(ManagedUpdateTest, BaseBehaviourWeighsNothing) {
    // Adding the component enables it, which registers it without any further call.
    auto* b = engine::Entity::Create("b")->AddComponent<BaseBehaviour>();
    EXPECT_EQ(b->ExcuteWeight(), 0);
    ASSERT_EQ(Controller::pool().size(), 1u);
    EXPECT_EQ(Controller::pool()[0].object, b);
}

}  // namespace
}  // namespace game

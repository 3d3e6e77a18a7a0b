/*
 * Checks which contact and trigger reports reach a behaviour, in what order and with what
 * contents. A logging behaviour turns the callbacks into strings, and the tests attach it to one
 * or both sides, advance the world by 0.02 s steps and compare the list. A pair gives an enter in
 * the step in which it first touches, a stay in the later steps and an exit once it parts. Reports
 * go to the entity that carries the rigidbody, even if the touching collider sits on a child.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

using namespace engine;

namespace {

// Writes every report as "<kind> <other entity>", "(trigger)" marking a trigger.
class ContactLog : public Behaviour {
public:
    std::vector<std::string> events;
    // Copies of the enter reports, so that contact points and velocities can be examined after the
    // callback has returned.
    std::vector<Collision> entered;

    void OnTriggerEnter(Collider& o) override { Note("trigger enter", o); }
    void OnTriggerStay(Collider& o) override { Note("trigger stay", o); }
    void OnTriggerExit(Collider& o) override { Note("trigger exit", o); }
    void OnCollisionEnter(const Collision& c) override {
        Note("enter", *c.collider);
        entered.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override { Note("stay", *c.collider); }
    // The other collider may be gone by the time the exit is reported, so this handles null itself
    // instead of calling Note, which needs a reference.
    void OnCollisionExit(const Collision& c) override {
        events.push_back("exit " + (c.collider ? c.collider->entity().name() : std::string("?")));
    }

    // Matches at the start of the string alone: "enter" counts "enter Ground" but not "trigger
    // enter Ground".
    int Count(const std::string& prefix) const {
        return static_cast<int>(
            std::count_if(events.begin(), events.end(), [&](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
    }

private:
    void Note(const char* kind, Collider& o) {
        events.push_back(std::string(kind) + " " + o.entity().name() + (o.isTrigger() ? " (trigger)" : ""));
    }
};

class PhysicsContactTest : public ::testing::Test {
protected:
    World world;

    // Adds a collider but no rigidbody, so the result is fixed scenery until a test gives it a
    // body.
    template <typename C = BoxCollider>
    Entity* Static(const std::string& name, const Vector3& position, bool trigger = false) {
        Entity* e = Entity::Create(name);
        e->transform().SetPosition(position);
        e->AddComponent<C>()->SetIsTrigger(trigger);
        return e;
    }
    void Steps(int n) { world.AdvanceFrames(n, 0.02); }
};

TEST_F(PhysicsContactTest, TriggerEnteredAndLeftRaisesOneEnterAndOneExit) {
    Physics::SetGravity(Vector3::zero);
    Entity* gate = Static("Gate", {0, 0, 0}, true);
    gate->GetComponent<BoxCollider>()->SetSize({2, 2, 2});
    auto* gateLog = gate->AddComponent<ContactLog>();
    Entity* ball = Static<SphereCollider>("Ball", {-3, 0, 0});
    ball->GetComponent<SphereCollider>()->SetRadius(0.25f);
    auto* ballLog = ball->AddComponent<ContactLog>();
    ball->AddComponent<Rigidbody>()->SetVelocity({10, 0, 0});

    // The ball moves 0.2 m per step and overlaps the gate while its centre is between x = -1.25
    // and 1.25. Those 2.5 m take about 12 steps, so at least 8 stays is a cautious bound.
    Steps(60);  // 6 m: in at 2.75 m, out at 5.25 m
    for (auto* log : {gateLog, ballLog}) {
        // Both sides hear about the same pair, but the mark belongs to the other collider, so it
        // appears in the ball's log alone.
        const std::string other = log == gateLog ? "Ball" : "Gate (trigger)";
        ASSERT_FALSE(log->events.empty());
        EXPECT_EQ(log->events.front(), "trigger enter " + other);
        EXPECT_EQ(log->events.back(), "trigger exit " + other);
        EXPECT_EQ(log->Count("trigger enter"), 1);
        EXPECT_EQ(log->Count("trigger exit"), 1);
        // Taking off the first and last entry leaves nothing but stays.
        EXPECT_EQ(log->Count("trigger stay"), static_cast<int>(log->events.size()) - 2) << "stays only in between";
        EXPECT_GE(log->Count("trigger stay"), 8);
    }
}

TEST_F(PhysicsContactTest, KinematicBodyMovedIntoATriggerRaisesEnter) {
    Entity* zone = Static("Zone", {0, 0, 0}, true);
    auto* log = zone->AddComponent<ContactLog>();
    struct Case {
        const char* name;
        bool trigger;
        const char* expected;  // a trigger meeting a trigger can tell
    };
    for (const Case c :
         {Case{"Mover", false, "trigger enter Mover"}, Case{"Probe", true, "trigger enter Probe (trigger)"}}) {
        SCOPED_TRACE(c.name);
        // The zone and its log are shared by both cases, so events of the previous mover have to
        // go first.
        log->events.clear();
        Entity* mover = Static(c.name, {-4, 0, 0}, c.trigger);
        mover->AddComponent<Rigidbody>()->SetIsKinematic(true);
        // Stops at the first event, so that the front entry is the enter. The limit of 10 moves
        // ends the loop if none ever comes.
        for (int i = 0; i < 10 && log->events.empty(); ++i) {
            mover->transform().Translate({0.5f, 0, 0});
            Steps(1);
        }
        ASSERT_FALSE(log->events.empty());
        EXPECT_EQ(log->events.front(), c.expected);
        Object::DestroyImmediate(mover);
        // Gives the exit of the destroyed mover a step to be reported before the next case clears
        // the log.
        Steps(1);
    }
}

TEST_F(PhysicsContactTest, ContactsReachTheBodysEntityWithNormalsTowardsTheReceiver) {
    Physics::SetGravity({0, -38, 0});
    Entity* ground = Static("Ground", {0, -0.5f, 0});
    ground->GetComponent<BoxCollider>()->SetSize({20, 1, 20});
    auto* groundLog = ground->AddComponent<ContactLog>();
    Entity* tank = Entity::Create("Tank");
    tank->transform().SetPosition({0, 1, 0});
    tank->AddComponent<Rigidbody>();
    auto* tankLog = tank->AddComponent<ContactLog>();
    Entity* hull = Entity::Create("Hull", &tank->transform());
    hull->AddComponent<BoxCollider>()->SetSize({2, 1, 3});

    Steps(30);
    // The collider is on the hull, yet the log on the tank has the report, because the tank
    // carries the body.
    ASSERT_EQ(tankLog->entered.size(), 1u);
    ASSERT_EQ(groundLog->entered.size(), 1u);
    // Each side sees the pair from its own end: the normal points towards the receiver and the
    // relative velocity is that of the other side minus its own. The two reports therefore have
    // opposite signs.
    const Collision& onTank = tankLog->entered[0];
    EXPECT_EQ(onTank.collider->entity().name(), "Ground");
    EXPECT_FALSE(onTank.rigidbody);
    ASSERT_GT(onTank.contactCount(), 0);
    for (const ContactPoint& p : onTank.contacts) {
        EXPECT_GT(p.normal.y, 0.99f) << "from the ground up into the tank";
        EXPECT_NEAR(p.point.y, 0.0f, 0.05f);
        EXPECT_EQ(p.thisCollider.get(), hull->GetComponent<BoxCollider>());
    }
    const Collision& onGround = groundLog->entered[0];
    EXPECT_EQ(onGround.collider->entity().name(), "Hull");
    EXPECT_EQ(onGround.rigidbody.get(), tank->GetComponent<Rigidbody>());
    EXPECT_EQ(onGround.transform.get(), &tank->transform());
    for (const ContactPoint& p : onGround.contacts) EXPECT_LT(p.normal.y, -0.99f);
    // The hull falls half a metre, which under 38 m/s² gives about 6.2 m/s, above the bound of 5.
    EXPECT_GT(onTank.relativeVelocity.y, 5.0f) << "the ground came up at the falling tank";
    EXPECT_LT(onGround.relativeVelocity.y, -5.0f);
    EXPECT_GE(tankLog->Count("stay Ground"), 10) << "a resting contact stays";

    tank->transform().SetPosition({0, 5, 0});
    Steps(1);
    EXPECT_EQ(tankLog->events.back(), "exit Ground");
    EXPECT_EQ(groundLog->events.back(), "exit Hull");
    // One enter over the whole test means that the resting contact never broke and started again.
    EXPECT_EQ(tankLog->Count("enter"), 1);
}

TEST_F(PhysicsContactTest, IgnoredLayersPassThroughEachOther) {
    Physics::SetGravity({0, -38, 0});
    const int shellInit = LayerMask::NameToLayer("TankShellInit");
    const int shell = LayerMask::NameToLayer("TankShell");
    const int tankLayer = LayerMask::NameToLayer("Tank");
    Physics::IgnoreLayerCollision(shellInit, tankLayer);
    // Asked with the layers swapped, because the setting belongs to the pair and not to an order.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(tankLayer, shellInit));
    Entity* tank = Static("Tank", {0, 0, 0});
    tank->SetLayer(tankLayer);
    tank->GetComponent<BoxCollider>()->SetSize({10, 1, 10});
    auto* log = tank->AddComponent<ContactLog>();
    auto drop = [&](const char* name, float x, int layer) {
        Entity* e = Static<SphereCollider>(name, {x, 2, 0});
        e->SetLayer(layer);
        e->AddComponent<Rigidbody>();
        return e;
    };
    Entity* fresh = drop("Fresh", -2, shellInit);
    Entity* armed = drop("Armed", 2, shell);
    Steps(50);
    // A free fall of one second covers about 19 m, so -5 is far below the slab.
    EXPECT_LT(fresh->transform().position().y, -5.0f) << "passed through";
    EXPECT_NEAR(armed->transform().position().y, 1.0f, 0.05f) << "rests on top";
    EXPECT_EQ(log->Count("enter Fresh"), 0);
    EXPECT_EQ(log->Count("enter Armed"), 1);

    // a layer change mid-flight takes effect at the next step
    fresh->transform().SetPosition({-2, 2, 0});
    // The ball has reached about 38 m/s by now. Without the reset it would hit the slab at that
    // speed, and the check would no longer be about the layer alone.
    fresh->GetComponent<Rigidbody>()->SetVelocity(Vector3::zero);
    fresh->SetLayer(shell);
    Steps(50);
    EXPECT_NEAR(fresh->transform().position().y, 1.0f, 0.05f);
}

TEST_F(PhysicsContactTest, ReportsComeExitsFirstThenInCreationOrder) {
    Physics::SetGravity(Vector3::zero);
    Entity* zone = Static("Zone", {0, 0, 0}, true);
    zone->GetComponent<BoxCollider>()->SetSize({6, 6, 6});
    auto* log = zone->AddComponent<ContactLog>();
    Entity* a = Static<SphereCollider>("A", {1, 0, 0});
    a->AddComponent<Rigidbody>();
    Entity* b = Static<SphereCollider>("B", {-1, 0, 0});
    b->AddComponent<Rigidbody>();
    // The first step reports both enters and the second both stays, in the order in which A and B
    // were created.
    Steps(2);
    EXPECT_EQ(log->events,
              (std::vector<std::string>{"trigger enter A", "trigger enter B", "trigger stay A", "trigger stay B"}));
    log->events.clear();
    a->SetActive(false);  // a collider of an inactive entity takes no part
    Steps(1);
    // The exit comes before the stay although both belong to the same step.
    EXPECT_EQ(log->events, (std::vector<std::string>{"trigger exit A", "trigger stay B"}));
    log->events.clear();
    // Disabling the collider ends the contact just as deactivating the whole entity did, and
    // reactivating A counts as a new enter, not a stay.
    b->GetComponent<SphereCollider>()->SetEnabled(false);
    a->SetActive(true);
    Steps(1);
    EXPECT_EQ(log->events, (std::vector<std::string>{"trigger exit B", "trigger enter A"}));
}

}  // namespace

// Pairs nobody hears about are not tracked; a listener that arrives while
// its collider touches hears an enter first, then stays, and its exit.
TEST_F(PhysicsContactTest, ListenerAddedWhileTouchingHearsEnterThenStaysThenExit) {
    struct Case {
        const char* name;
        bool onGround;  // the listener goes on the ground rather than on the box
    };
    for (const Case c : {Case{"on the box", false}, Case{"on the ground", true}}) {
        SCOPED_TRACE(c.name);
        World local;
        // Makes the local world current, so that Static creates its entities there. The loop must
        // then advance this world itself, since Steps advances the fixture's.
        WorldScope scope(local);
        Entity* ground = Static("Ground", {0, -0.5f, 0});
        ground->GetComponent<BoxCollider>()->SetSize({20, 1, 20});
        Entity* box = Static("Box", {0, 0.5f, 0});
        box->AddComponent<Rigidbody>();
        local.AdvanceFrames(50, 0.02);  // resting, unheard

        auto* log = (c.onGround ? ground : box)->AddComponent<ContactLog>();
        const std::string other = c.onGround ? "Box" : "Ground";
        local.AdvanceFrames(3, 0.02);
        // One report for each of the three steps. The assertion also protects the indexing below
        // if fewer arrive.
        ASSERT_EQ(log->events.size(), 3u);
        EXPECT_EQ(log->events[0], "enter " + other);
        EXPECT_EQ(log->events[1], "stay " + other);
        EXPECT_EQ(log->events[2], "stay " + other);

        box->transform().SetPosition({0, 10, 0});
        local.AdvanceFrames(1, 0.02);
        EXPECT_EQ(log->events.back(), "exit " + other);
    }
}

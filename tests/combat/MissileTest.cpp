// Missiles on a stand-alone server: a ballistic missile flies its plan from
// its command, an air bomb goes off once it passes its target, and the
// remote-control queue hands orders to the missiles that obey their tank.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "LifeTestSupport.h"
#include "TankTestSupport.h"
#include "combat/bodies/NetFrame.h"
#include "combat/net/Xtension.h"
#include "combat/projectiles/BallisticMissile.h"
#include "combat/projectiles/ClusterBallisticMissile.h"
#include "combat/projectiles/HomingMissile.h"
#include "combat/projectiles/LaserBallisticMissile.h"
#include "combat/projectiles/LaserHomingMissile.h"
#include "combat/projectiles/LaserShell.h"
#include "combat/projectiles/SubExplosionObject.h"
#include "combat/projectiles/RCMissileTriggerManager.h"
#include "engine/core/Entity.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/LineRenderer.h"
#include "engine/scene/EntityTemplate.h"
#include "netcode/objects/NetworkIdentity.h"

namespace game {
namespace {

using engine::Vector3;
using State = BallisticMissileState;
using testing::kStep;

// The battle is a member, so its world is current before SetUp runs. Tests build a missile with
// Missile, order its launch with Fire and then advance the clock with Steps.
class Missiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Without gravity the path comes from the missile's own steering. The setting is static
        // and outlives the battle, hence the reset in TearDown.
        engine::Physics::SetGravity({0, 0, 0});
        // The clock has to be started before Fire, which stamps its command relative to the
        // current frame.
        testing::MakeTankClock();
        battle.world->Tick(0);
    }
    void TearDown() override { engine::Physics::SetGravity({0, -9.81f, 0}); }

    // The body and collider are assigned before the spawn and the first step, so the missile has
    // them when it starts. It returns started but without a command.
    template <typename T>
    T* Missile(const std::string& name) {
        engine::Entity* e = engine::Entity::Create(name);
        e->AddComponent<netcode::NetworkIdentity>()->SetAssetId("test/Missile");
        auto* body = e->AddComponent<engine::Rigidbody>();
        auto* sphere = e->AddComponent<engine::SphereCollider>();
        sphere->SetRadius(0.1f);
        auto* m = e->AddComponent<T>();
        m->rigidBody = body;
        m->colider = sphere;
        battle.server().Spawn(*e);
        Steps(1);
        return m;
    }
    // Launched at the next frame from origin along velocity.
    void Fire(BaseMissile& m, Vector3 origin, Vector3 velocity, Vector3 target, engine::Entity* shooter = nullptr) {
        // The command goes in as bytes, the way a spawner hands it over. Being one frame ahead, it
        // has launched the missile by the time the tests have taken two steps.
        const MissileCommand cmd{NetFrame::CurrentFrame() + 1, origin, velocity, target};
        m.InitBytesCommandAndDamSource(Xtension::GetMsgBytes(cmd), shooter);
    }
    void Steps(int n = 1) { battle.world->AdvanceFrames(n, kStep); }

    testing::StandAloneBattle battle;
};

TEST_F(Missiles, TemplatesSetTheFlightValuesAndTheCarriedParts) {
    // A ref names an entity of the template and component picks the part on it; the ref "." in a
    // sub shell leads to the root.
    const auto cluster = engine::ParseEntityTemplate("CLUSTER_BM", R"({
        "name": "CLUSTER_BM",
        "components": [
            {"type": "ClusterBallisticMissile", "speed": 20, "r": 2, "subShellSpeed": 3,
             "subShells": [{"ref": "Sub0", "component": "SubExplosionObject"},
                           {"ref": "Sub1", "component": "SubExplosionObject"}]}],
        "children": [
            {"name": "Sub0", "components": [{"type": "SubExplosionObject", "parentShellTrans": {"ref": "."}}]},
            {"name": "Sub1", "components": [{"type": "SubExplosionObject", "parentShellTrans": {"ref": "."}}]}]
    })");
    const auto homing = engine::ParseEntityTemplate("L_GM", R"({
        "name": "L_GM",
        "components": [
            {"type": "LaserHomingMissile", "acceleratForce": 6, "isAirBomb": true, "rcControllable": 2,
             "lasers": [{"ref": "Beam", "component": "LaserShell"}]}],
        "children": [{"name": "Beam", "components": [{"type": "LaserShell", "duration": 2}]}]
    })");
    // The templates are dereferenced below, so a failed parse must stop the test here.
    ASSERT_TRUE(cluster && homing);

    auto* c = engine::Instantiate(*cluster)->GetComponent<ClusterBallisticMissile>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->speed, 20);
    EXPECT_EQ(c->r, 2);
    EXPECT_EQ(c->subShellSpeed, 3);
    ASSERT_EQ(c->subShells.size(), 2u);
    for (const auto& s : c->subShells) {
        ASSERT_TRUE(s);
        // The link has to lead to this instance's own transform, which shows that references are
        // resolved for each instantiated object.
        EXPECT_EQ(s->parentShellTrans.get(), &c->transform());
    }
    auto* h = engine::Instantiate(*homing)->GetComponent<LaserHomingMissile>();
    ASSERT_TRUE(h);
    EXPECT_EQ(h->acceleratForce, 6);
    EXPECT_TRUE(h->isAirBomb);
    EXPECT_EQ(h->rcControllable, RCMissileControllerType::Ally);
    ASSERT_EQ(h->lasers.size(), 1u);
    ASSERT_TRUE(h->lasers[0]);
    EXPECT_EQ(h->lasers[0]->duration, 2);
}

TEST_F(Missiles, BallisticMissileFliesItsPlanFromItsCommand) {
    auto* m = Missile<BallisticMissile>("SBM(Clone)");
    int inits = 0;
    // The event is shared by all commandable objects, so only calls for this missile are counted.
    auto sub = CommandAbleExplosionObject::onCommandableObjectInit().Subscribe(
        [&](CommandAbleExplosionObject& o) { inits += &o == m ? 1 : 0; });
    Fire(*m, {0, 1, 0}, {0, 0, 1}, {0, 1, 20});
    std::vector<State> phases;
    float cruiseY = 0;
    // The limit of 200 steps turns a missile that never reaches its dive into a failed check
    // instead of an endless loop.
    for (int i = 0; i < 200 && !m->step5Setted; ++i) {
        Steps();
        // A phase is recorded only when it changes, so the list gives the order of the phases and
        // not how long each lasted.
        if (phases.empty() || phases.back() != m->CurrentState()) phases.push_back(m->CurrentState());
        // Overwritten on every step of the phase, so the last height remains: launch height 1 plus
        // a climb of 8 gives 9.
        if (m->CurrentState() == State::State4) cruiseY = m->transform().position().y;
    }
    EXPECT_EQ(inits, 1);
    EXPECT_EQ(phases, (std::vector<State>{State::State1, State::State2, State::State3, State::State4, State::State5,
                                          State::State6}));
    EXPECT_NEAR(cruiseY, 9, 0.05f);  // 8 m above the launch
    // the dive: straight down at cruise speed, above the target
    EXPECT_NEAR(m->rigidBody->velocity().y, -14, 1e-3f);
    EXPECT_NEAR(m->transform().position().z, 20, 0.1f);
}

TEST_F(Missiles, LaserMissileSweepsOnlyWhileFlyingLevel) {
    auto* m = Missile<LaserBallisticMissile>("L_BM(Clone)");
    // The beam is built by hand and added before Fire, so that it is in place when the missile
    // passes on its damage and its shooter.
    engine::Entity* beam = engine::Entity::Create("Beam", &m->transform());
    auto* laser = beam->AddComponent<LaserShell>();
    laser->lineRenderer = engine::Entity::Create("Line", &beam->transform())->AddComponent<engine::LineRenderer>();
    m->lasers.emplace_back(laser);
    // An odd number, so that the truncation shows: half of 1001 is 500.5 and the beam gets 500.
    m->damage.damage = 1001;
    // Placed 50 to the side, away from the flight path along z.
    auto* shooter = battle.Spawn<testing::TestNetTank>(1, {50, 0, 0});
    Fire(*m, {0, 0, 0}, {0, 0, 1}, {0, 0, 30}, &shooter->entity());
    Steps(2);
    EXPECT_EQ(laser->damage.damage, 500) << "half the missile's, truncated";
    EXPECT_EQ(laser->MyDamageSource(), &shooter->entity());

    std::vector<std::pair<State, bool>> seen;  // the phase and whether the beam was open
    for (int i = 0; i < 200 && !m->step5Setted; ++i) {
        Steps();
        // Recorded when either the phase or the beam changes, which is why State4 and State5 each
        // appear twice in the expected list: the beam opens after level flight has begun and
        // closes after the dive has.
        const std::pair<State, bool> now{m->CurrentState(), laser->Open()};
        if (seen.empty() || seen.back() != now) seen.push_back(now);
    }
    // opened in level flight, closed a frame after the turn down began
    const std::vector<std::pair<State, bool>> expected{
        {State::State1, false}, {State::State2, false}, {State::State3, false}, {State::State4, false},
        {State::State4, true},  {State::State5, true},  {State::State5, false}, {State::State6, false}};
    EXPECT_EQ(seen, expected);
}

TEST_F(Missiles, AirBombGoesOffWhenItsDistanceGrowsAfterComingWithinTwoMetres) {
    struct Case {
        const char* what;
        Vector3 target;
        bool explodes;
    };
    // Both missiles fly along +z at 10. The first comes close to its target and then leaves it;
    // the second moves away from the start, but its nearest distance stays 10, so the growing
    // distance alone must not set it off.
    const Case cases[] = {
        {"passes its target", {0, 0, 10}, true},
        {"flies away from it", {0, 0, -10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* m = Missile<HomingMissile>("HE_AIR_GM(Clone)");
        m->isAirBomb = true;
        Fire(*m, {0, 0, 0}, {0, 0, 10}, c.target);
        Steps(2);  // launched
        ASSERT_TRUE(m->ifLuanched);
        // The missile measures before each step what the last step did, so
        // it goes off in the step after the first one that took it away.
        float last = (m->transform().position() - c.target).magnitude();
        float nearest = last;
        int awaySteps = 0;
        // The cap ends the loop for the missile that is not meant to explode.
        for (int i = 0; i < 150 && !m->Exploded(); ++i) {
            Steps();
            // The step in which it explodes is not measured, so awaySteps holds only steps that it
            // survived.
            if (m->Exploded()) break;
            const float d = (m->transform().position() - c.target).magnitude();
            // Compares with the nearest distance before this step is added: a step counts when it
            // leads away after the missile has already been within range.
            if (d > last && nearest <= HomingMissile::AIR_BOMB_EXPLO_RANGE) ++awaySteps;
            nearest = std::min(nearest, d);
            last = d;
        }
        if (c.explodes) {
            EXPECT_EQ(awaySteps, 1);
        }
        EXPECT_EQ(m->Exploded(), c.explodes);
        // Ends the flight of the missile that missed, so it does not carry on into a later case.
        if (!m->Exploded()) m->TriggerExplosion();
    }
}

class RemoteControl : public Missiles {
protected:
    void SetUp() override {
        // The base set-up comes first because it provides the clock; the step after it starts the
        // manager before any order is queued.
        Missiles::SetUp();
        manager = engine::Entity::Create("RC")->AddComponent<RCMissileTriggerManager>();
        Steps(1);
    }
    RCMissileTriggerManager* manager = nullptr;
};

TEST_F(RemoteControl, OrdersWaitForTheNewestOrdersFrameThenGoOnePerStep) {
    std::vector<int32_t> delivered;
    auto sub =
        RCMissileTriggerManager::OnMissileControlCommand().Subscribe([&](const RemoteMissileControlCommand& cmd) {
            // Stores the frame of delivery and not the frame stamped on the order, so the lists
            // below show how long each was held back.
            delivered.push_back(NetFrame::CurrentFrame());
            EXPECT_TRUE(cmd.tankBody) << "the tank is cleared only after delivery";
        });
    auto* tank = battle.Spawn<testing::TestNetTank>(1);
    while (NetFrame::CurrentFrame() < 490) Steps();
    // Queued around frame 490 for frame 500. Twenty steps run well past that, so a single entry of
    // 500 means neither early nor repeated.
    manager->SetRCTriggerCommand({1, 0, 1}, 500, tank);
    Steps(20);
    EXPECT_EQ(delivered, std::vector<int32_t>{500});

    // a second order queued before the first's frame holds the first back
    delivered.clear();
    const int32_t now = NetFrame::CurrentFrame();
    // The first order is due at now + 5 but waits for the second: the first goes out at now + 8
    // and the other one step later, at now + 9.
    manager->SetRCTriggerCommand({1, 0, 1}, now + 5, tank);
    manager->SetRCTriggerCommand({2, 0, 2}, now + 8, tank);
    Steps(20);
    EXPECT_EQ(delivered, (std::vector<int32_t>{now + 8, now + 9}));
    EXPECT_EQ(manager->pendingCount(), 0u);

    // an order stamped before one still waiting does not release it early
    delivered.clear();
    const int32_t later = NetFrame::CurrentFrame();
    // Here the later order carries the earlier stamp. The queue still waits for the highest one,
    // later + 8, and not for the later + 3 of the order added last.
    manager->SetRCTriggerCommand({1, 0, 1}, later + 8, tank);
    manager->SetRCTriggerCommand({2, 0, 2}, later + 3, tank);
    Steps(20);
    EXPECT_EQ(delivered, (std::vector<int32_t>{later + 8, later + 9}));

    // a point off the wire that is not finite is no order
    manager->SetRCTriggerCommand({std::numeric_limits<float>::quiet_NaN(), 0, 0}, NetFrame::CurrentFrame(), tank);
    // Checked without a step in between, so the order was turned away on entry and not queued and
    // dropped afterwards.
    EXPECT_EQ(manager->pendingCount(), 0u);
}

TEST_F(RemoteControl, MissilesObeyOnlyTheTanksTheirTypeAllows) {
    using RC = RCMissileControllerType;
    struct Case {
        const char* what;
        RC type;
        int shooterTeam, orderTeam;
        bool orderBySelf;
        bool obeys;
    };
    // The two rows for team 0 and for the team mate matter most: equal team numbers are not enough
    // when the team is 0, and OnlySelf compares the tank itself, as both tanks are on team 1.
    const Case cases[] = {
        {"none", RC::None, 1, 1, true, false},
        {"all: anyone", RC::All, 1, 2, false, true},
        {"ally: same team", RC::Ally, 2, 2, false, true},
        {"ally: other team", RC::Ally, 2, 3, false, false},
        {"ally: team 0 has no allies", RC::Ally, 0, 0, false, false},
        {"only self: own tank", RC::OnlySelf, 1, 1, true, true},
        {"only self: a team mate", RC::OnlySelf, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* shooter = battle.Spawn<testing::TestNetTank>(c.shooterTeam, {50, 0, 0});
        auto* other = battle.Spawn<testing::TestNetTank>(c.orderTeam, {-50, 0, 0});
        auto* m = Missile<HomingMissile>("RC_S_GM(Clone)");
        m->rcControllable = c.type;
        Fire(*m, {0, 0, 0}, {0, 0, 5}, {0, 0, 30}, &shooter->entity());
        Steps(2);
        ASSERT_TRUE(m->ifLuanched);
        // Stamped with the current frame, so it is already due and the single step below delivers
        // it.
        manager->SetRCTriggerCommand({7, 0, 7}, NetFrame::CurrentFrame(), c.orderBySelf ? shooter : other);
        Steps(1);
        // The missile was fired at {0, 0, 30}; its target becomes {7, 0, 7} only if it obeyed.
        EXPECT_EQ(m->targetPosition == Vector3(7, 0, 7), c.obeys);
        // The missile and both tanks are removed, and a step is run, before the next case spawns
        // its own; a leftover missile could otherwise receive the next order.
        m->TriggerExplosion();
        engine::Object::Destroy(&shooter->entity());
        engine::Object::Destroy(&other->entity());
        Steps(1);
    }
}

}  // namespace
}  // namespace game

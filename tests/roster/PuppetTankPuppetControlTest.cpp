// The puppet tank's puppet control in a stand-alone battle: the command is
// the unit vector to the ground point under the swipe; the controller flies
// 12 m out and captures only a living, non-invincible, controllable real
// enemy within 2.5 m of it, the one nearest the puppet tank; the captive is
// hostile to all, its controllers are off, it drives and fires as the puppet
// tank does, and it is released after 6 s, on a real enemy's hit or on its
// death, its controllers returning 3 physics steps after the fly-back
// starts. A controller releases only the tank it holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <vector>

#include "OneSkillTankPeers.h"
#include "RosterTestSupport.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/life/Damage.h"
#include "roster/puppettank/PuppetTank.h"
#include "roster/puppettank/PuppetTankPuppetController.h"
#include "roster/puppettank/PuppetTankTurret.h"

namespace game {
namespace {

using engine::Vector3;
using testing::RosterBattle;
using State = PuppetTankPuppetController::State;

// Follows one controller through its states: Idle, FlyOut, FlyToTarget, OnTarget, FlyBack and Idle
// again, or from FlyOut straight to FlyBack when nothing is caught. The fixture puts the puppet
// tank in team 1, Enemy builds targets with the two controllers a capture turns off, Throw starts
// a flight and Until steps the battle up to a state. Release has two stages: forceIndieObject is
// cleared as the fly-back begins, and the captive's controllers come back some steps later, so
// tests check the two apart.
class PuppetControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera = testing::MakeLookDownScene();
        puppet = dynamic_cast<PuppetTank*>(battle.SpawnTank(TankType::PuppetTank));
        ASSERT_NE(puppet, nullptr);
        ctrl = puppet->puppetCtrl.get();
        ASSERT_NE(ctrl, nullptr);
        puppet->SetTeamID(1);
    }
    // An enemy (team 2 unless told) with a driver and a tap-to-fire input.
    NetTankBody* Enemy(Vector3 pos, int team = 2, TankType type = TankType::E2) {
        NetTankBody* t = battle.SpawnTank(type, pos);
        if (!t) return nullptr;
        t->SetTeamID(team);
        t->entity().AddComponent<BaseTankController>();
        // A tank without a turret gets the driver alone, and ControllersOn must not be called on
        // it.
        if (t->turret) t->turret->entity().AddComponent<BaseTurretController>();
        return t;
    }
    // A contact with static scenery, so that the hull may drive.
    void OnGround(NetTankBody& t) {
        // Made once per test and shared by the tanks; it stands far off so that nobody runs into
        // it.
        if (!scenery) {
            engine::Entity* e = engine::Entity::Create("Scenery");
            e->transform().SetPosition({100, 0, 100});
            scenery = e->AddComponent<engine::BoxCollider>();
        }
        // The contact is handed to the hull directly, so no real collision has to be arranged.
        engine::Collision c;
        c.collider = scenery;
        t.OnCollisionEnter(c);
        t.hasCollisionFrame = -1;
    }
    // True only when both are on, so a false result does not tell which of the two is off.
    static bool ControllersOn(NetTankBody& t) {
        return t.GetComponent<BaseTankController>()->enabled() &&
               t.GetComponentInChildren<BaseTurretController>()->enabled();
    }
    // Skips the command, its waiting frame and the skill's cooldown, so a test may throw again at
    // once.
    void Throw(Vector3 dir) { ctrl->ActivatePuppetController(dir); }
    // Frames until the controller is in state s, at most n.
    bool Until(State s, int n = 200) {
        // The state is tested before each step, so being there already costs no frame. The default
        // of 200 frames is 4 s, less than the control time, which is why tests wait that time out
        // separately before they look for the fly-back.
        for (int i = 0; i < n && ctrl->ctrlState() != s; ++i) battle.Frames(1);
        return ctrl->ctrlState() == s;
    }

    RosterBattle battle;
    engine::Camera* camera = nullptr;
    PuppetTank* puppet = nullptr;
    PuppetTankPuppetController* ctrl = nullptr;
    engine::BoxCollider* scenery = nullptr;
};

TEST_F(PuppetControlTest, TheCommandIsTheUnitVectorToTheGroundPointStampedWithTheTurretDelayedFrame) {
    const int32_t stamp = NetFrame::TurretDelayedFrame();
    // The point is 10 m from the tank at the origin, so the unit vector is 6 / 10 and 8 / 10.
    puppet->ActivateFirstSkill(testing::ScreenPoint(*camera, {6, 0, 8}));
    ASSERT_TRUE(puppet->waitToExcuteFirstSkillCmd);
    EXPECT_EQ(puppet->waitFirstSkillFrame, stamp);
    ASSERT_EQ(puppet->firstCmdBytes.size(), 12u);
    const Vector3 dir = testing::Vector3At(puppet->firstCmdBytes, 0);
    EXPECT_NEAR(dir.x, 0.6f, 1e-3);
    EXPECT_NEAR(dir.y, 0.0f, 1e-3);
    EXPECT_NEAR(dir.z, 0.8f, 1e-3);
}

TEST_F(PuppetControlTest, CommandsThatHoldNoFiniteVectorAreDropped) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    for (const Vector3 v : {Vector3(nan, 0, 1), Vector3(0, inf, 0)}) {
        // The bytes go straight to execution, so it is the executing side that has to turn them
        // down.
        puppet->ExcuteFirstSkillCommand(testing::PointBytes(v));
        EXPECT_EQ(ctrl->ctrlState(), State::Idle);
        puppet->ExcuteSecondSkillCommand(testing::PointBytes(v));
        // A launch clears canMove at once, so it would show here without a step.
        EXPECT_TRUE(puppet->canMove) << "no launch";
    }
    EXPECT_TRUE(puppet->turret->transform().forward().z > 0.99f) << "the turret did not turn";
    puppet->ExcuteFirstSkillCommand(testing::PointBytes({0, 0, 5}));
    // The direction is scaled to length 1 and then to 12 m; used as it came, (0, 0, 5) would have
    // given 60 m.
    EXPECT_EQ(ctrl->cachedFlyToPos, Vector3(0, 0, 12)) << "a long direction counts as its unit vector";
}

TEST_F(PuppetControlTest, TheFlightGoesTwelveMetresOutAndComesHomeWhenItCatchesNothing) {
    const float flight = ctrl->FlyTime();
    // The waits below are 0.05 s either side of the flight's end and mean little for a very short
    // flight.
    ASSERT_GT(flight, 0.2f);
    // Read before the throw, because the controller leaves its parent for the flight and must come
    // back to this one.
    engine::Transform* seat = ctrl->cachedControllerParent.get();
    ASSERT_NE(seat, nullptr);
    Throw({0, 0, 1});
    EXPECT_EQ(ctrl->ctrlState(), State::FlyOut);
    EXPECT_EQ(ctrl->transform().parent(), nullptr);
    EXPECT_EQ(ctrl->cachedFlyToPos, Vector3(0, 0, 12));
    battle.Seconds(flight - 0.05);
    EXPECT_EQ(ctrl->ctrlState(), State::FlyOut);
    EXPECT_GT(ctrl->transform().position().z, 11.5f);
    battle.Seconds(0.1);
    EXPECT_EQ(ctrl->ctrlState(), State::FlyBack);
    ASSERT_TRUE(Until(State::Idle));
    EXPECT_EQ(ctrl->transform().parent(), seat);
    EXPECT_EQ(ctrl->transform().localPosition(), Vector3::zero);
}

TEST_F(PuppetControlTest, ASecondCommandWhileTheControllerIsAwayDoesNothingButSpendTheCooldown) {
    Throw({0, 0, 1});
    battle.Frames(10);
    // Aimed to the other side on purpose: had the command been obeyed, the stored point would lie
    // toward -x.
    puppet->ActivateFirstSkill(testing::ScreenPoint(*camera, {-8, 0, 0}));
    // The cooldown is spent on the press, before the command is carried out.
    EXPECT_FALSE(puppet->firstSkillCD.FinishedCD());
    while (puppet->waitToExcuteFirstSkillCmd) battle.Frames(1);
    EXPECT_EQ(ctrl->ctrlState(), State::FlyOut);
    EXPECT_EQ(ctrl->cachedFlyToPos, Vector3(0, 0, 12)) << "still the first flight";
}

TEST_F(PuppetControlTest, OnlyALivingVulnerableControllableRealEnemyInRangeIsCaptured) {
    struct Case {
        const char* what;
        int team;
        TankType type;
        float x;  // beside the flight line
        bool invincible;
        bool captured;
    };
    // Each refused case differs from the first in one condition, so a wrong capture points to the
    // rule that failed. The last stands 3 m aside, beyond the 2.5 m reach.
    const Case cases[] = {
        {"an enemy on the way", 2, TankType::E2, 0, false, true},
        {"an invincible enemy", 2, TankType::E2, 0, true, false},
        {"an ally", 1, TankType::E2, 0, false, false},
        {"a tank that cannot be controlled", 2, TankType::T100, 0, false, false},
        {"an enemy 3 m off the line", 2, TankType::E2, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NetTankBody* enemy = Enemy({c.x, 0, 6}, c.team, c.type);
        ASSERT_NE(enemy, nullptr);
        if (c.invincible) enemy->SerSetInvincible(true);
        Throw({0, 0, 1});
        // Stops in the step that ends the outward flight, before FlyToTarget can turn into
        // something else.
        for (int i = 0; i < 200 && ctrl->ctrlState() == State::FlyOut; ++i) battle.Frames(1);
        EXPECT_EQ(ctrl->targetTank.get() == enemy, c.captured);
        EXPECT_EQ(ctrl->ctrlState(), c.captured ? State::FlyToTarget : State::FlyBack);
        // Long enough for a full capture: the control time, two flights and some slack. The next
        // case needs the controller at home.
        battle.Seconds(PuppetTankPuppetController::CONTROL_TIME + 2 * ctrl->FlyTime() + 0.5);
        ASSERT_EQ(ctrl->ctrlState(), State::Idle);
        // The next enemy stands in nearly the same place, so this one must not be left to be
        // caught instead.
        engine::Object::Destroy(&enemy->entity());
        battle.Frames(1);
    }
}

TEST_F(PuppetControlTest, TheEnemyNearestThePuppetTankWinsAmongSeveralInRange) {
    // The farther tank is spawned first, so taking the first one found would fail. From the puppet
    // tank they are about 6.62 m and 6.42 m away, and both stand half a metre off the line.
    NetTankBody* farther = Enemy({0.5f, 0, 6.6f});
    NetTankBody* nearer = Enemy({-0.5f, 0, 6.4f});
    ASSERT_NE(farther, nullptr);
    ASSERT_NE(nearer, nullptr);
    Throw({0, 0, 1});
    ASSERT_TRUE(Until(State::FlyToTarget));
    EXPECT_EQ(ctrl->targetTank.get(), nearer);
}

TEST_F(PuppetControlTest, TheCaptiveIsHostileToAllAndLosesItsControllersUntilThreeStepsAfterTheFlyBack) {
    NetTankBody* enemy = Enemy({0, 0, 6});
    // Same team as the captive, and 20 m away, where a 12 m flight cannot reach it.
    NetTankBody* mate = Enemy({20, 0, 0});
    Throw({0, 0, 1});
    ASSERT_TRUE(Until(State::OnTarget));
    EXPECT_TRUE(ctrl->holdingTarget());
    EXPECT_TRUE(enemy->forceIndieObject);
    EXPECT_TRUE(enemy->IsHostile(mate)) << "its own team mates may hurt it";
    EXPECT_TRUE(mate->IsHostile(enemy));
    EXPECT_FALSE(ControllersOn(*enemy));
    EXPECT_EQ(ctrl->transform().position(), enemy->turret->transform().position()) << "sits on its turret";

    battle.Seconds(PuppetTankPuppetController::CONTROL_TIME - 0.1);
    EXPECT_EQ(ctrl->ctrlState(), State::OnTarget);
    // Ten frames are 0.2 s, so the release has to fall between 5.9 s and 6.1 s of control.
    ASSERT_TRUE(Until(State::FlyBack, 10));
    EXPECT_FALSE(enemy->forceIndieObject);
    // After two steps the controllers are still off, and the third brings them back; the hostility
    // above ended without that delay.
    battle.Frames(2);
    EXPECT_FALSE(ControllersOn(*enemy)) << "the hull is handed back after three steps";
    battle.Frames(1);
    EXPECT_TRUE(ControllersOn(*enemy));
}

TEST_F(PuppetControlTest, TheCaptiveDrivesAndFiresAsThePuppetTankDoes) {
    NetTankBody* enemy = Enemy({0, 0, 6});
    Throw({0, 0, 1});
    ASSERT_TRUE(Until(State::OnTarget));
    battle.Frames(3);

    // Both hulls need a ground contact before they will drive, the captive as well as its master.
    OnGround(*puppet);
    OnGround(*enemy);
    const Vector3 before = enemy->transform().position();
    for (int i = 0; i < 10; ++i) {
        puppet->ApplyMoveTowards({1, 0});
        battle.Frames(1);
    }
    EXPECT_GT(enemy->transform().position().x - before.x, 0.3f) << "drives to +x with the puppet tank";

    // Each shot of the puppet tank is mirrored onto the captive, at the same
    // offset from it, while the captive's gun is loaded.
    const float reload = std::max(puppet->turret->fireCD.totalCDTime, enemy->turret->fireCD.totalCDTime) + 0.1f;
    // The longer of the two reloads plus 0.1 s, so both guns are loaded whichever is slower.
    battle.Seconds(reload);
    // Started by hand, so that of the two guns only the captive's is cooling when the puppet tank
    // fires.
    enemy->turret->fireCD.StartCoolDown();
    battle.requests.clear();
    ASSERT_TRUE(puppet->turret->RequestFireAt(puppet->transform().position() + Vector3(0, 1, 10)));
    battle.Frames(5);
    EXPECT_EQ(battle.requests.size(), 1u) << "a captive whose gun is cooling does not fire";

    // Both reload waits have to fit into the 6 s of control; past that the captive would be free
    // and would not answer.
    battle.Seconds(reload);
    battle.requests.clear();
    ASSERT_TRUE(puppet->turret->RequestFireAt(puppet->transform().position() + Vector3(0, 1, 10)));
    // An E2 sends its second shell 20 frames after the first. Five frames are enough for the
    // mirrored shot and too few for that shell, so the count stays at two.
    battle.Frames(5);
    EXPECT_EQ(battle.requests.size(), 2u) << "one shot of each";
    // The captive fired its own gun, and its own cooldown pays for the shot.
    EXPECT_FALSE(enemy->turret->fireCD.FinishedCD());
}

TEST_F(PuppetControlTest, ARealEnemysHitEndsTheControlButATeamMatesDoesNot) {
    NetTankBody* enemy = Enemy({0, 0, 6});
    NetTankBody* mate = Enemy({20, 0, 0});
    Throw({0, 0, 1});
    ASSERT_TRUE(Until(State::OnTarget));
    Damage hit;
    hit.damage = 100;
    hit.isRealDamage = true;
    // The captive is hostile to its mate by force at this moment, yet that does not make the
    // mate's hit count; the team decides.
    enemy->ImplementDamage(hit, &mate->entity());
    EXPECT_EQ(ctrl->ctrlState(), State::OnTarget) << "a team mate is no real enemy";
    // The puppet tank is in the other team, so even its own hit sets the captive free. No step
    // runs before the check, so the release happens inside the damage call.
    enemy->ImplementDamage(hit, &puppet->entity());
    EXPECT_EQ(ctrl->ctrlState(), State::FlyBack);
    EXPECT_FALSE(enemy->forceIndieObject);
}

TEST_F(PuppetControlTest, TheCaptivesDeathEndsTheControlAndLeavesItsControllersOff) {
    NetTankBody* enemy = Enemy({0, 0, 6});
    Throw({0, 0, 1});
    ASSERT_TRUE(Until(State::OnTarget));
    enemy->ImplementFatalDamage();
    battle.Frames(1);
    EXPECT_EQ(ctrl->ctrlState(), State::FlyBack);
    // More than the three steps after which a living captive gets its controllers back.
    battle.Frames(5);
    EXPECT_FALSE(ControllersOn(*enemy));
}

TEST_F(PuppetControlTest, ALaterFlyBackLeavesATankAnotherPuppetTankHoldsAlone) {
    NetTankBody* enemy = Enemy({0, 0, 6});
    Throw({0, 0, 1});
    ASSERT_TRUE(Until(State::OnTarget));
    battle.Seconds(PuppetTankPuppetController::CONTROL_TIME + 0.1);
    // The first round is over, but the controller keeps the enemy in targetTank, and that leftover
    // is what this test is about.
    ASSERT_TRUE(Until(State::Idle));

    // A second puppet tank of the same team takes the enemy over.
    auto* other = dynamic_cast<PuppetTank*>(battle.SpawnTank(TankType::PuppetTank, {0, 0, 12}));
    ASSERT_NE(other, nullptr);
    other->SetTeamID(1);
    other->puppetCtrl->ActivatePuppetController({0, 0, -1});
    // Until watches the fixture's own controller, so the second one needs its own loop.
    for (int i = 0; i < 200 && other->puppetCtrl->ctrlState() != State::OnTarget; ++i) battle.Frames(1);
    ASSERT_EQ(other->puppetCtrl->targetTank.get(), enemy);
    battle.Frames(4);

    // The first one's next flight catches nothing and flies home.
    Throw({-1, 0, 0});
    ASSERT_TRUE(Until(State::FlyBack));
    EXPECT_EQ(ctrl->targetTank.get(), enemy) << "still remembered";
    // Long enough for a mistaken hand-back to show, as controllers return three steps after a
    // fly-back starts. Deciding by targetTank alone would free a tank that the other controller
    // holds.
    battle.Frames(5);
    EXPECT_TRUE(enemy->forceIndieObject) << "still held by the other puppet tank";
    EXPECT_FALSE(ControllersOn(*enemy));
}

TEST_F(PuppetControlTest, ABushHidesTheIdleControllerButNotAFlyingOne) {
    engine::MeshRenderer* mesh = ctrl->crossMeshes.at(0).get();
    ASSERT_NE(mesh, nullptr);
    ctrl->OnGetInBush(true);
    EXPECT_FALSE(mesh->enabled());
    Throw({0, 0, 1});
    EXPECT_TRUE(mesh->enabled());
    // Being told of the bush again during the flight must not hide the mesh; the news is kept
    // until the landing.
    ctrl->OnGetInBush(true);
    EXPECT_TRUE(mesh->enabled()) << "in flight";
    ASSERT_TRUE(Until(State::FlyBack));
    ASSERT_TRUE(Until(State::Idle));
    // Nothing reports the bush between landing and this check, so the controller must have
    // remembered it.
    EXPECT_FALSE(mesh->enabled()) << "home again in the bush";
    ctrl->OnGetInBush(false);
    EXPECT_TRUE(mesh->enabled());
}

TEST_F(PuppetControlTest, AControllerWhoseTankIsGoneStillHandsTheCaptiveBack) {
    NetTankBody* enemy = Enemy({0, 0, 6});
    Throw({0, 0, 1});
    ASSERT_TRUE(Until(State::OnTarget));
    // A handle turns false once its object is gone, which a raw pointer cannot show. From here on
    // the test goes by the handle and leaves ctrl alone.
    engine::Handle<PuppetTankPuppetController> handle(ctrl);
    engine::Object::Destroy(&puppet->entity());
    battle.Frames(1);
    ASSERT_TRUE(handle) << "the controller sits on the captive, not on its tank";
    // The captive is held for the full time even without the puppet tank, and the release still
    // has to run before the controller ends itself.
    battle.Seconds(PuppetTankPuppetController::CONTROL_TIME + 0.1);
    battle.Frames(1);
    EXPECT_FALSE(handle) << "no turret to fly home to";
    EXPECT_FALSE(enemy->forceIndieObject);
    EXPECT_TRUE(ControllersOn(*enemy));
}

TEST_F(PuppetControlTest, ThePuppetTanksDeathSendsTheControllerHome) {
    NetTankBody* enemy = Enemy({0, 0, 6});
    Throw({0, 0, 1});
    ASSERT_TRUE(Until(State::OnTarget));
    puppet->ImplementFatalDamage();
    battle.Frames(1);
    // Unlike a destroyed tank, a dead one still gives the controller somewhere to return to, so it
    // flies back as usual.
    EXPECT_EQ(ctrl->ctrlState(), State::FlyBack);
    EXPECT_FALSE(enemy->forceIndieObject);
    // The captive is alive, so its controllers return after the usual three steps, unlike those of
    // a captive that died.
    battle.Frames(3);
    EXPECT_TRUE(ControllersOn(*enemy));
}

}  // namespace
}  // namespace game

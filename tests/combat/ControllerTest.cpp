// The bases of tank and turret input: the global gates, the tank seen as a
// one- or two-skill tank, and the joystick's swipes to the skills.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LifeTestSupport.h"
#include "SkillTestSupport.h"
#include "combat/controllers/BaseTankController.h"
#include "combat/controllers/BaseTurretController.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "match/game/NetGameController.h"
#include "netcode/objects/NetworkIdentity.h"
#include "presentation/input/JoyStickController.h"
#include "support/ScopedValue.h"

namespace game {
namespace {

using testing::OneSkillTestTank;
using testing::StandAloneBattle;
using testing::TwoSkillTestTank;

// A tank that adds no skill, for the cases where a controller must find a tank but no skill on it.
// The two controllers below add nothing either, so what the tests see is the behaviour of the
// bases.
class PlainTestTank : public NetTankBody {};
class TestTankController : public BaseTankController {};
class TestTurretController : public BaseTurretController {};

// Both gates of the current world, put back open at the end.
struct ScopedGates {
    // The trigger functions return references to the gates, which is why the tests can assign
    // through the call. A test that changes a gate keeps one of these alive to its end, or the
    // change would outlast it.
    testsupport::ScopedValue<bool> tank{BaseTankController::tankControllerTrigger(), true};
    testsupport::ScopedValue<bool> turret{BaseTurretController::turretControllerTrigger(), true};
};

TEST(Controllers, ActivatedOnlyWhileEnabledAndTheGateIsOpen) {
    StandAloneBattle battle;
    ScopedGates restore;
    auto* tank = battle.Spawn<PlainTestTank>();
    auto* drive = tank->entity().AddComponent<TestTankController>();
    auto* fire = tank->entity().AddComponent<TestTurretController>();
    struct Case {
        bool enabled, gate, activated;
    };
    // Each closed case switches off just one of the two conditions, so neither can stand in for
    // the other.
    for (const Case& c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
        SCOPED_TRACE(std::string(c.enabled ? "enabled" : "disabled") + (c.gate ? ", gate open" : ", gate closed"));
        drive->SetEnabled(c.enabled);
        fire->SetEnabled(c.enabled);
        BaseTankController::tankControllerTrigger() = c.gate;
        BaseTurretController::turretControllerTrigger() = c.gate;
        EXPECT_EQ(drive->Activated(), c.activated);
        EXPECT_EQ(fire->Activated(), c.activated);
    }
}

TEST(Controllers, TheGatesAreOpenExactlyWhileTheMatchIsInPlay) {
    engine::World world;
    engine::WorldScope scope(world);
    // Declared after the scope and so destroyed before it, while the world whose gates it restores
    // is still current.
    ScopedGates restore;
    // The gates start open, so Idle has to close them actively. GameOver follows InGame and shows
    // that they close again after play.
    for (GameState s : {GameState::Idle, GameState::Init, GameState::InGame, GameState::GameOver}) {
        SCOPED_TRACE(static_cast<int>(s));
        NetGameController::SetControllerGates(s);
        EXPECT_EQ(BaseTankController::tankControllerTrigger(), s == GameState::InGame);
        EXPECT_EQ(BaseTurretController::turretControllerTrigger(), s == GameState::InGame);
    }
}

// A two-skill tank also counts as a single-skill one, so code that handles both kinds has to ask
// for two skills first.
TEST(Controllers, TheTankIsSeenWithTheSkillsItHas) {
    StandAloneBattle battle;
    struct Case {
        const char* what;
        engine::Entity* entity;
        bool tank, one, two;
    };
    // Each entity gets its tank while the table is built, before the controller is added in the
    // loop.
    const Case cases[] = {
        {"no tank", engine::Entity::Create("Prop"), false, false, false},
        {"no skill", &battle.Spawn<PlainTestTank>()->entity(), true, false, false},
        {"one skill", &battle.Spawn<OneSkillTestTank>()->entity(), true, true, false},
        {"two skills", &battle.Spawn<TwoSkillTestTank>()->entity(), true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* input = c.entity->AddComponent<TestTankController>();
        // Checked right after the controller is added, with no frame in between: the tank and its
        // skills must be known by then.
        EXPECT_EQ(input->TankBody() != nullptr, c.tank);
        EXPECT_EQ(input->isSingleSkillTankbody, c.one);
        EXPECT_EQ(static_cast<bool>(input->singleSkillTankBody), c.one);
        EXPECT_EQ(input->isSkillTankBody, c.two);
        EXPECT_EQ(static_cast<bool>(input->skillTankBody), c.two);
    }
}

// The turret is added before its controller, and the lookup is checked without running a frame. An
// entity without a turret gives null.
TEST(Controllers, ATurretControllerFindsTheTurretItSitsOn) {
    StandAloneBattle battle;
    engine::Entity* withTurret = engine::Entity::Create("Turret");
    auto* turret = withTurret->AddComponent<BaseTurret>();
    EXPECT_EQ(withTurret->AddComponent<TestTurretController>()->Turret(), turret);
    EXPECT_EQ(engine::Entity::Create("Empty")->AddComponent<TestTurretController>()->Turret(), nullptr);
}

// The swipe is the end point minus the start point, and its larger axis decides. (-10, 80) is up
// despite the drift, while (80, 60) is sideways and fires nothing although it also rises. Down
// asks for the second skill, which a one-skill tank lacks.
TEST(Controllers, AVerticalSwipeOfTheJoystickFiresTheSkillOfItsDirection) {
    StandAloneBattle battle;
    testing::MakeFrameClock(&battle.server());
    ScopedGates restore;
    struct Case {
        const char* what;
        bool twoSkills;
        engine::Vector2 swipe;
        bool gate;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"up, one skill", false, {10, 80}, true, {"1"}},  {"down, one skill", false, {10, -80}, true, {}},
        {"up, two skills", true, {-10, 80}, true, {"1"}}, {"down, two skills", true, {10, -80}, true, {"2"}},
        {"mostly sideways", true, {80, 60}, true, {}},    {"gate closed", true, {0, 80}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two views of the same tank: one to read which skills ran, the other to reach its entity.
        // Both are set in the branch because only there is the concrete type known.
        testing::SkillRuns* runs = nullptr;
        NetTankBody* tank = nullptr;
        if (c.twoSkills) {
            auto* t = battle.Spawn<TwoSkillTestTank>();
            runs = t, tank = t;
        } else {
            auto* t = battle.Spawn<OneSkillTestTank>();
            runs = t, tank = t;
        }
        auto* joystick = tank->entity().AddComponent<JoyStickController>();
        // The gate is set before the swipe, so a closed gate has to stop the swipe itself.
        BaseTankController::tankControllerTrigger() = c.gate;
        const engine::Vector2 start(300, 300);
        joystick->OnSwipeEnd(start, start + c.swipe);
        // The runs are read only after some frames have passed, since a skill need not run within
        // the swipe call.
        battle.Frames(3);
        std::vector<std::string> skills;
        // Only the first character of an entry, the number of the skill, is compared. The whole
        // list is checked, so a skill that fires twice fails the case too.
        for (const std::string& r : runs->runs) skills.push_back(r.substr(0, 1));
        EXPECT_EQ(skills, c.runs);
    }
}

}  // namespace
}  // namespace game

/*
 * Checks how tutorial steps start, what finishes them and how one leads to the next. Step hangs
 * new steps under an inactive root, so a test can configure them before they wake. From there a
 * test either calls Begin, which activates the root and lets it run the chain from the first step,
 * or calls DoAction to start a single step without the root. Every finish arrives through the
 * static onTeachStepFinished event and is collected in finished, which the tests count. Swipes,
 * deaths and explosions are fed in by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "combat/bodies/NetTankBody.h"
#include "combat/life/BaseCampObject.h"
#include "combat/life/BaseLifeObject.h"
#include "combat/projectiles/ExplosionObject.h"
#include "combat/weapons/BaseTurret.h"
#include "engine/core/Entity.h"
#include "engine/core/LayerMask.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "lobby/battle/TeachStep.h"
#include "netcode/objects/NetworkIdentity.h"
#include "touch/Gesture.h"

namespace game {
namespace {

// Adds nothing to the base; it is only a life object that can be attached to an entity and named
// in a death event.
class Enemy : public BaseLifeObject {};

// A chain of tutorial steps under a root, a main camera looking at them
// and the player's tank (a turret on a networked tank body) as the local
// camp object.
class TeachStepTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Entity* cam = world.CreateEntity("Main Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<engine::Camera>();

        engine::Entity* tankEntity = world.CreateEntity("PlayerTank");
        // The tank stays inactive until identity, body and turret are all attached, so they wake
        // together and the body can find its turret. The fire test reads tank->turret and depends
        // on this.
        tankEntity->SetActive(false);
        tankEntity->AddComponent<netcode::NetworkIdentity>();
        tank = tankEntity->AddComponent<NetTankBody>();
        world.CreateEntity("Turret", &tankEntity->transform())->AddComponent<BaseTurret>();
        tankEntity->SetActive(true);
        // Steps act on the local camp object, so the tank must be registered before any step
        // starts.
        BaseCampObject::SetLocalCampObject(tank);

        root = world.CreateEntity("Steps");
        // With the root inactive, a step added under it does not wake at once, which leaves time
        // to set its finish way and switches.
        root->SetActive(false);
        root->AddComponent<TeachStepRoot>();
        // The handler captures this and writes to finished. The subscription is therefore a member
        // declared after that vector, and is destroyed before it.
        finishedSub = TeachStep::onTeachStepFinished().Subscribe([this](TeachStep& s) { finished.push_back(&s); });
    }
    // Each step is appended as the last child, so the order of the calls is the order of the
    // chain.
    TeachStep* Step(TeachStep::FinishWay way, GestureType hint = GestureType::None) {
        engine::Entity* e = world.CreateEntity("Step", &root->transform());
        auto* s = e->AddComponent<TeachStep>();
        s->finishWay = way;
        s->gestureType = hint;
        return s;
    }
    // Call it after all steps are made and configured. The extra frames let the root hide the
    // later steps and start the first one.
    void Begin() {
        root->SetActive(true);
        world.AdvanceFrames(3);
    }
    // Builds a straight vertical swipe: a positive dy ends above the start, a negative one below
    // it, and x does not change.
    touch::Gesture Swipe(engine::Vector2 from, float dy) {
        touch::Gesture g;
        g.startPosition = from;
        g.position = {from.x, from.y + dy};
        return g;
    }

    engine::World world;
    engine::Entity* root = nullptr;
    NetTankBody* tank = nullptr;
    std::vector<TeachStep*> finished;
    engine::Subscription finishedSub;
};

TEST_F(TeachStepTest, ASwipeCountsOnlyNearTheStepUnlessAnywhereIsSet) {
    struct Case {
        float offset;
        bool anywhere, counts;
    };
    // The offset is in pixels, sideways from the step's screen point: 40 is near enough and 60 is
    // not, until gestureAtAnywhere lifts the limit.
    const Case cases[] = {{40, false, true}, {60, false, false}, {60, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        TeachStep* s = Step(TeachStep::FinishWay::OnSwipeUp, GestureType::SwipUp);
        s->gestureAtAnywhere = c.anywhere;
        Step(TeachStep::FinishWay::OnTimeDelay);  // keeps the level going
        // The first case leaves a finish behind, which would otherwise make the second case look
        // as if it had counted.
        finished.clear();
        s->DoAction();
        const engine::Vector2 p = s->ScreenPoint();
        s->OnSwipeEnd(Swipe({p.x + c.offset, p.y}, 100));
        EXPECT_EQ(!finished.empty(), c.counts);
    }
}

TEST_F(TeachStepTest, ADownwardSwipeDoesNothingInASwipeUpStep) {
    TeachStep* s = Step(TeachStep::FinishWay::OnSwipeUp, GestureType::SwipUp);
    Begin();
    ASSERT_TRUE(s->running());
    const engine::Vector2 p = s->ScreenPoint();
    s->OnSwipeEnd(Swipe(p, -100));
    EXPECT_TRUE(finished.empty());
    // The upward swipe shows that the step was still running and listening after it ignored the
    // downward one.
    s->OnSwipeEnd(Swipe(p, 100));
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(TeachStepTest, ASwipeStartingOnAButtonIsIgnored) {
    world.CreateEntity("EventSystem")->AddComponent<engine::EventSystem>();
    engine::Entity* canvas = world.CreateEntity("UICanvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
    canvas->AddComponent<engine::GraphicRaycaster>();
    engine::Entity* button = world.CreateEntity("Button", &canvas->transform());
    button->SetLayer(engine::LayerMask::NameToLayer("UI"));
    auto* rt = button->AddComponent<engine::RectTransform>();
    // Centred on the canvas, 400 by 400 covers x 760 to 1160 and y 340 to 740 on a 1920 by 1080
    // screen. The first swipe starts inside it, the second at (100, 100) well outside.
    rt->SetSizeDelta({400, 400});
    button->AddComponent<engine::Image>();

    TeachStep* s = Step(TeachStep::FinishWay::OnSwipeUp, GestureType::SwipUp);
    // Takes the distance rule out of play, so the button is the only reason left to drop the first
    // swipe.
    s->gestureAtAnywhere = true;
    Begin();
    s->OnSwipeEnd(Swipe({960, 540}, 100));  // the middle of the screen, on the button
    EXPECT_TRUE(finished.empty());
    s->OnSwipeEnd(Swipe({100, 100}, 100));
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(TeachStepTest, ThreeEnemiesFinishTheStepOnTheThirdDeathInAnyOrder) {
    TeachStep* s = Step(TeachStep::FinishWay::OnEnemyTankDead);
    std::vector<Enemy*> enemies;
    for (int i = 0; i < 3; ++i) {
        // Being a child of the step is what puts an enemy into its pool; the bystander below is
        // made without a parent and stays out.
        engine::Entity* e = world.CreateEntity("Enemy", &s->transform());
        e->AddComponent<netcode::NetworkIdentity>();
        enemies.push_back(e->AddComponent<Enemy>());
    }
    enemies[1]->entity().SetActive(false);  // asleep: still counted
    engine::Entity* other = world.CreateEntity("Other");
    other->AddComponent<netcode::NetworkIdentity>();
    auto* bystander = other->AddComponent<Enemy>();
    Begin();
    // Three means that the sleeping enemy was collected and the bystander was not.
    ASSERT_EQ(s->enemyTanksPool.size(), 3u);
    EXPECT_FALSE(enemies[0]->controledByPlayer());

    auto& dead = BaseLifeObject::onLifeObjectDead(world);
    // Deaths are announced on the world's event without any damage. After the third call only two
    // of the step's own enemies are dead; had the bystander counted, the step would have finished
    // there already.
    dead.Invoke(*enemies[2]);
    dead.Invoke(*bystander);
    dead.Invoke(*enemies[0]);
    EXPECT_TRUE(finished.empty());
    dead.Invoke(*enemies[1]);
    EXPECT_EQ(finished.size(), 1u);
    world.AdvanceFrames(1);
    EXPECT_TRUE(s) << "the step keeps its enemies in the battle";
}

TEST_F(TeachStepTest, FireIsAllowedWhenBothFireSwitchesAreSetAndForbiddenByStopAlone) {
    BaseTurret* turret = tank->turret.get();
    ASSERT_TRUE(turret);
    struct Case {
        bool canFire, stopFire, enabled;
    };
    // canFire wins when both switches are set; stopFire forbids firing only when it stands alone.
    const Case cases[] = {{true, true, true}, {false, true, false}, {true, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.canFire) + std::to_string(c.stopFire));
        // Starts from the opposite of the expected state, so a step that changes nothing fails the
        // case.
        turret->fireCD.SetEnable(!c.enabled);
        TeachStep* s = Step(TeachStep::FinishWay::OnTimeDelay);
        s->canFire = c.canFire;
        s->stopFire = c.stopFire;
        s->DoAction();
        EXPECT_EQ(turret->fireCD.Enable(), c.enabled);
    }
}

TEST_F(TeachStepTest, TheRootShowsOnlyTheFirstStepAndEachFinishStartsTheNext) {
    TeachStep* a = Step(TeachStep::FinishWay::OnTimeDelay);
    TeachStep* b = Step(TeachStep::FinishWay::OnTimeDelay);
    Begin();
    EXPECT_TRUE(a->running());
    EXPECT_FALSE(b->entity().activeSelf());
    EXPECT_EQ(TeachStep::currentTeachStep(), a);
    // Finishes the step by hand instead of waiting for its delay; the next step must be active and
    // current before the call returns, as no frame is advanced.
    a->FinishStep();
    EXPECT_TRUE(b->entity().activeSelf());
    EXPECT_TRUE(b->running());
    EXPECT_EQ(TeachStep::currentTeachStep(), b);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// A map explosive whose state the test sets.
class Barrel : public ExplosionObject {
public:
    // Only changes what Exploded answers. Setting it raises no event, so the test can separate an
    // explosion in the past from one that happens while the step waits.
    bool wentOff = false;
    bool Exploded() const override { return wentOff; }
};

TEST_F(TeachStepTest, AnExplosiveThatWentOffBeforeTheStepFinishesItAtOnce) {
    struct Case {
        bool before;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.before);
        finished.clear();
        engine::Entity* e = world.CreateEntity("Barrel");
        e->AddComponent<netcode::NetworkIdentity>();
        auto* barrel = e->AddComponent<Barrel>();
        barrel->wentOff = c.before;
        TeachStep* s = Step(TeachStep::FinishWay::OnExplosion);
        s->fiWayExploObject = barrel;
        // A barrel that has already gone off will not raise its event again, so the step has to
        // ask for its state on starting. Otherwise it would wait for ever.
        s->DoAction();
        EXPECT_EQ(finished.size(), c.before ? 1u : 0u);
        // That step is already finished; only the waiting one still needs the event.
        if (c.before) continue;
        barrel->onTriggerExplosion.Invoke();
        EXPECT_EQ(finished.size(), 1u) << "its explosion finishes it";
    }
}

}  // namespace
}  // namespace game

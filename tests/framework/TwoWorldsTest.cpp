// Two running games in one process, each its own world, as a host and its
// client run in one test: what the framework raises, sets or ticks in one
// world never reaches the other.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "framework/core/AppController.h"
#include "framework/core/Config.h"
#include "framework/core/QualityController.h"
#include "framework/core/TimeSpeedController.h"
#include "framework/tools/ResourcePath.h"
#include "framework/tools/SimpleTimeCD.h"
#include "framework/tools/TimeCDController.h"
#include "framework/ui/BackButton.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/DebugLogger.h"
#include "framework/ui/GoToViewButton.h"
#include "framework/ui/Localization.h"
#include "support/ScopedValue.h"
#include "support/TempDir.h"

namespace game {
namespace {

// Two worlds on the shipped resources, over a data folder of their own (a
// pause saves the store, a language choice is remembered in the preferences).
class TwoWorlds : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        // The path has to be set before Reload, because Reload fills the preferences from whatever
        // data folder is current at that moment.
        engine::Application::SetPersistentDataPath(data.path().string());
        engine::PlayerPrefs::Reload();
    }
    void TearDown() override {
        // Runs before the fixture's members are destroyed, so the path is moved off the temporary
        // folder while that folder still exists. The second Reload keeps preferences read during
        // this test from staying in memory for the next one.
        engine::Application::SetPersistentDataPath("");
        engine::PlayerPrefs::Reload();
    }

    // Declared before the worlds and so destroyed after them: the folder is still there while b
    // and then a are torn down.
    testsupport::TempDir data;
    engine::World a;
    engine::World b;
};

TEST_F(TwoWorlds, AFrameworkEventRaisedInOneWorldIsHeardInThatWorldAlone) {
    struct Case {
        const char* event;
        // Counts the raises of the current world's event.
        std::function<engine::Subscription(int& raises)> listen;
        // Raises it in the current world, through the object that raises it in play.
        std::function<void()> raise;
    };
    // Each case pairs a listener with a raise, and both act on whichever world is current when
    // they are called. The language entry switches to the one of two languages that is not set, so
    // every raise is a real change.
    const Case cases[] = {
        {"AppController::onClientStateChanged",
         [](int& n) { return AppController::onClientStateChanged().Subscribe([&n](ClientState) { ++n; }); },
         [] { AppController::SetState(ClientState::OffLine); }},
        {"BaseAppController::onApplicationPause",
         [](int& n) { return BaseAppController::onApplicationPause().Subscribe([&n] { ++n; }); },
         [] {
             // A controller is added only when Instance() finds none, so that the pause sent on
             // the next line has a component to receive it.
             if (!BaseAppController::Instance()) engine::Entity::Create("App")->AddComponent<AppController>();
             engine::World::Current().SendApplicationPause(true);
         }},
        {"BaseView::onViewPresentedCallBack",
         [](int& n) { return BaseView::onViewPresentedCallBack().Subscribe([&n](BaseView&, bool) { ++n; }); },
         [] { engine::Entity::Create("View")->AddComponent<BaseView>()->PresentViewImmediatly(true); }},
        {"GoToViewButton::onGoToViewButtonClick",
         [](int& n) { return GoToViewButton::onGoToViewButtonClick().Subscribe([&n] { ++n; }); },
         [] { engine::Entity::Create("GoTo")->AddComponent<GoToViewButton>()->OnClick(); }},
        {"BackButton::onBackButtonClick",
         [](int& n) { return BackButton::onBackButtonClick().Subscribe([&n] { ++n; }); },
         [] { engine::Entity::Create("Back")->AddComponent<BackButton>()->OnClick(); }},
        {"DebugLogger::onTest1ButtonClick",
         [](int& n) { return DebugLogger::onTest1ButtonClick().Subscribe([&n] { ++n; }); },
         [] { engine::Entity::Create("Panel")->AddComponent<DebugLogger>()->OnTest1ButtonClick(); }},
        {"Localization::onLanguageChanged",
         [](int& n) { return Localization::onLanguageChanged().Subscribe([&n](const std::string&) { ++n; }); },
         [] { Localization::SetLanguage(Localization::language() == "中文" ? "English" : "中文"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        int inA = 0;
        int inB = 0;
        // Declared outside the scopes so that both subscriptions last through both raises, and
        // after the counters so that they are destroyed before the integers their handlers hold by
        // reference.
        engine::Subscription listenerA;
        engine::Subscription listenerB;
        {
            const engine::WorldScope scope(a);
            listenerA = c.listen(inA);
        }
        {
            // The first raise happens in b with both listeners in place, so the counts must be 0
            // for a and 1 for b. An event shared by the worlds would give 1 and 1.
            const engine::WorldScope scope(b);
            listenerB = c.listen(inB);
            c.raise();
        }
        EXPECT_EQ(inA, 0) << "a listener of the other world heard it";
        EXPECT_EQ(inB, 1);
        {
            // Raising in a as well shows that its listener was really connected: the earlier zero
            // came from separation and not from a dead subscription.
            const engine::WorldScope scope(a);
            c.raise();
        }
        EXPECT_EQ(inA, 1);
        EXPECT_EQ(inB, 1);
    }
}

TEST_F(TwoWorlds, APauseAndTunablesSetInOneWorldLeaveTheOtherAsItWas) {
    a.CreateEntity("TimeSpeed")->AddComponent<TimeSpeedController>();
    b.CreateEntity("TimeSpeed")->AddComponent<TimeSpeedController>();
    // The scope comes before the three overrides because pause(), Config::instance() and
    // currentLevel() are looked up in the current world. The overrides are destroyed before it
    // too, while a is current again.
    const engine::WorldScope scope(a);
    const testsupport::ScopedValue paused(TimeSpeedController::pause(), true);
    const testsupport::ScopedValue noFX(Config::instance().activateFX, false);
    const testsupport::ScopedValue lowQuality(QualityController::currentLevel(), 0);
    // Each world steps one frame so that its own TimeSpeedController can turn the pause flag into
    // a time scale: 0 in a, 1 in b.
    a.AdvanceFrames(1);
    b.AdvanceFrames(1);

    EXPECT_EQ(a.time().timeScale, 0.0);
    EXPECT_EQ(b.time().timeScale, 1.0);
    // a is still current here, so b has to be named to reach its config.
    EXPECT_TRUE(Config::instance(b).activateFX);
    EXPECT_EQ(ResourcePath::MissileTrailFXName(), "MissileTrailFX_0");
    // The nested scope makes b current over a. The same call then ends in 2 instead of 0, because
    // the suffix follows the quality level of the current world.
    const engine::WorldScope inB(b);
    EXPECT_EQ(ResourcePath::MissileTrailFXName(), "MissileTrailFX_2");
}

// Counts the ticks of the timer it is attached to.
class TickCounter : public BaseCDBuffer {
public:
    bool Activate() const override { return true; }
    // Adds up the step as well as counting the call, so a tick that arrives at the right moment
    // with the other world's step length is also caught.
    void UpdateBuff(float dt) override {
        ++ticks;
        seconds += dt;
    }
    int ticks = 0;
    float seconds = 0;
};

TEST_F(TwoWorlds, EachWorldsCooldownsTickOncePerFrameOfThatWorldOnly) {
    a.CreateEntity("TimeCD")->AddComponent<TimeCDController>();
    b.CreateEntity("TimeCD")->AddComponent<TimeCDController>();
    auto counterA = std::make_shared<TickCounter>();
    auto counterB = std::make_shared<TickCounter>();
    // Optional, so that each timer can be built inside its world's scope and still be used after
    // that scope has ended.
    std::optional<SimpleTimeCD> cdA;
    std::optional<SimpleTimeCD> cdB;
    {
        const engine::WorldScope scope(a);
        cdA.emplace();
    }
    {
        const engine::WorldScope scope(b);
        cdB.emplace();
    }
    // This setup runs outside both scopes. The counts expected below therefore rest on each timer
    // having taken its world when it was built.
    for (auto [cd, counter] : {std::pair{&*cdA, counterA}, std::pair{&*cdB, counterB}}) {
        cd->SetTotalCDTime(2.0f);
        cd->StartCoolDown();
        cd->AddBuffer(counter);
    }

    // The worlds step in turn at their own rates, as peers pumped together do.
    for (int round = 0; round < 4; ++round) {
        // Over four rounds a makes 4 steps of 0.1 s, 0.4 s in all, and b makes 12 steps of 0.05 s,
        // 0.6 s in all. From 2 s that leaves 1.6 and 1.4. If either world ticked both timers, the
        // counts would reach 16.
        a.AdvanceFrames(1, 0.1);
        b.AdvanceFrames(3, 0.05);
    }
    EXPECT_EQ(counterA->ticks, 4);
    EXPECT_EQ(counterB->ticks, 12);
    EXPECT_NEAR(counterA->seconds, 0.4f, 1e-5f);
    EXPECT_NEAR(counterB->seconds, 0.6f, 1e-5f);
    EXPECT_NEAR(cdA->CDTime(), 1.6f, 1e-5f);
    EXPECT_NEAR(cdB->CDTime(), 1.4f, 1e-5f);
    {
        const engine::WorldScope scope(a);
        // Read after b has stepped last, so a single shared value would give 0.05 here.
        EXPECT_FLOAT_EQ(TimeCDController::dt(), 0.1f);
    }
    const engine::WorldScope scope(b);
    EXPECT_FLOAT_EQ(TimeCDController::dt(), 0.05f);
}

}  // namespace
}  // namespace game

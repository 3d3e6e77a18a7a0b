// The battle settings panel and expert mode.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/AlertView.h"
#include "presentation/NamedScenes.h"
#include "presentation/settings/ExpertModeController.h"
#include "presentation/settings/TankSettingController.h"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

// Common ground for the tests below. Members are destroyed in reverse order, so the scope ends
// while its world still exists, and the world goes before the device. The constructor body runs
// after all members are built, which makes its resource root the last one set.
struct SettingsRun {
    SettingsRun() { engine::Resources::SetRoot(GAME_RESOURCE_ROOT); }  // the shipped alert view and texts
    testsupport::NamedScenes device;
    engine::World world;
    engine::WorldScope scope{world};
};

TEST(BattleSettings, AFreshDeviceHasBothSwitchesOffAndNoExpertMode) {
    SettingsRun run;
    // The controller writes the default itself: nothing in this test stores a level, yet the key
    // exists with 0 afterwards.
    run.world.CreateEntity("Expert")->AddComponent<ExpertModeController>();
    auto* panel = run.world.CreateEntity("Panel");
    auto* fixed = run.world.CreateEntity("Fixed", &panel->transform())->AddComponent<engine::Toggle>();
    auto* hit = run.world.CreateEntity("Hit", &panel->transform())->AddComponent<engine::Toggle>();
    auto* settings = panel->AddComponent<TankSettingController>();
    settings->fixedJoyStickToggle = fixed;
    settings->beHitFXToggle = hit;
    run.world.AdvanceFrames(1);
    EXPECT_FALSE(fixed->isOn());
    EXPECT_FALSE(hit->isOn());
    EXPECT_EQ(ExpertModeController::currentLevel(), ExpertModeLevel::None);
    EXPECT_TRUE(LocalDBCtrl::HasKey("ExpertModeLevel"));
    EXPECT_EQ(LocalDBCtrl::GetInt("ExpertModeLevel"), 0);

    // A toggle change is stored at once, where the joystick and the hit
    // flash read it.
    fixed->SetIsOn(true);
    EXPECT_TRUE(LocalDBCtrl::GetBool("FixedJoyStickMode"));
    EXPECT_TRUE(TankSettingController::FixedJoyStickModeProperty().V());
    hit->SetIsOn(true);
    EXPECT_TRUE(LocalDBCtrl::GetBool("BeHitFXProperty"));
}

// Follows a limit change in both directions: a click only sends a request through the hook, and
// the colours and the notice move only when the store receives the new value.
TEST(BattleSettings, TheLimitRequestGoesOnlyOnAChangeAndTheServersChangeIsShown) {
    SettingsRun run;
    const auto* view = engine::Resources::Load<engine::EntityTemplate>("3UI/AlertView");
    ASSERT_TRUE(view);
    AlertView* alert = engine::Instantiate(*view)->GetComponent<AlertView>();
    ASSERT_TRUE(alert && alert->alertText);

    PlayerData::SetValueByKey("match_level_limit", 0);
    std::vector<int> sent;
    // The request is a hook of the process: the test's own is put back.
    struct Restore {
        // Saved as the member is initialised, before the hook is replaced below. This object is
        // declared after sent and so destroyed first, which removes the lambda before the vector
        // it refers to is gone.
        TankSettingController::LimitRequest saved = TankSettingController::requestSetMatchLevelLimit();
        ~Restore() { TankSettingController::requestSetMatchLevelLimit() = std::move(saved); }
    } restore;
    TankSettingController::requestSetMatchLevelLimit() = [&](int level) { sent.push_back(level); };
    auto* panel = run.world.CreateEntity("Panel")->AddComponent<TankSettingController>();
    std::vector<engine::Text*> texts;
    // The index in matchLevelLimits is the limit itself: entry 0 stands for no limit and entry 3
    // for level 3.
    for (int i = 0; i < 5; ++i) {
        texts.push_back(run.world.CreateEntity("Limit" + std::to_string(i))->AddComponent<engine::Text>());
        panel->matchLevelLimits.push_back(texts.back());
    }
    run.world.AdvanceFrames(1);
    // Red tells the entries apart: 0 on the chosen one, above 0 on an unchosen one.
    EXPECT_EQ(texts[0]->color().r, 0.0f) << "no limit is the chosen one";
    EXPECT_GT(texts[3]->color().r, 0.0f);
    EXPECT_EQ(alert->alertText->text(), "") << "showing the limit at start tells nothing";

    // The stored limit is already 0, so this click asks for nothing, while the click on 3 differs
    // and sends exactly one request.
    panel->OnMatchLevelLimitButtonClick(0);
    EXPECT_TRUE(sent.empty());
    panel->OnMatchLevelLimitButtonClick(3);
    EXPECT_EQ(sent, std::vector<int>{3});
    EXPECT_EQ(texts[3]->color().r, texts[1]->color().r) << "the panel changes nothing itself";

    PlayerData& store = PlayerData::Singleton();
    // Plays the server's answer. The panel reacts inside this call, since the colours and the
    // notice are checked with no frame in between.
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"match_level_limit", 3}}));
    EXPECT_EQ(texts[3]->color().r, 0.0f);
    EXPECT_GT(texts[0]->color().r, 0.0f);
    EXPECT_EQ(alert->alertText->text(), TankSettingController::LimitNotice(3));
    EXPECT_NE(alert->alertText->text().find("限定到3级"), std::string::npos);

    // Going back to 0 takes the other wording, a cancelled limit and not a limit to level 0.
    ASSERT_TRUE(store.ReceiveChangeJdata(Json{{"match_level_limit", 0}}));
    EXPECT_EQ(alert->alertText->text(), "已取消降级匹配");
    EXPECT_EQ(texts[0]->color().r, 0.0f);
}

// A setter hides its graphics when the level in force is at or above its own level. Hiding means
// alpha 0 on its own image and on the one below it, with the colour and the raycast target left
// alone.
TEST(ExpertMode, SimpleHidesTheControlsGraphicsButTheyStillTakeTouches) {
    struct Case {
        ExpertModeLevel level;
        ExpertModeLevel setterLevel;
        float alpha;
    };
    const Case cases[] = {
        {ExpertModeLevel::None, ExpertModeLevel::Simple, 1},   {ExpertModeLevel::Simple, ExpertModeLevel::Simple, 0},
        {ExpertModeLevel::Simple, ExpertModeLevel::Expert, 1}, {ExpertModeLevel::Expert, ExpertModeLevel::Simple, 0},
        {ExpertModeLevel::Expert, ExpertModeLevel::Expert, 0},
    };
    for (const Case& c : cases) {
        // Both levels in one number: Expert in force with an Expert setter reads 22.
        SCOPED_TRACE(static_cast<int>(c.level) * 10 + static_cast<int>(c.setterLevel));
        SettingsRun run;
        // Stored before the controller exists, because the controller takes it up when added: the
        // next check runs without a frame.
        LocalDBCtrl::SetExpertModeLevel(static_cast<int>(c.level));
        run.world.CreateEntity("Expert")->AddComponent<ExpertModeController>();
        EXPECT_EQ(ExpertModeController::currentLevel(), c.level);

        auto* stick = run.world.CreateEntity("JoyStick");
        stick->SetActive(false);  // the setter looks once, when it wakes
        auto* image = stick->AddComponent<engine::Image>();
        image->SetColor({0.2f, 0.4f, 0.6f, 1});
        // Created under the stick while it is still inactive, so the setter finds the child too
        // when it wakes.
        auto* knob = run.world.CreateEntity("Knob", &stick->transform())->AddComponent<engine::Image>();
        stick->AddComponent<ExpertPlayerObjSetter>()->objExpertModeLevel = c.setterLevel;
        stick->SetActive(true);
        EXPECT_FLOAT_EQ(image->color().a, c.alpha);
        EXPECT_FLOAT_EQ(knob->color().a, c.alpha);
        EXPECT_FLOAT_EQ(image->color().r, 0.2f) << "only the alpha changes";
        EXPECT_TRUE(image->raycastTarget) << "still touchable";

        // A change now reaches only the setters that wake later.
        ExpertModeController::SetExpertModeLevel(ExpertModeLevel::None);
        EXPECT_FLOAT_EQ(image->color().a, c.alpha);
    }
}

TEST(ExpertMode, ChoosingALevelMarksItsButtonStoresItAndExplainsIt) {
    SettingsRun run;
    const auto* view = engine::Resources::Load<engine::EntityTemplate>("3UI/AlertView");
    ASSERT_TRUE(view);
    AlertView* alert = engine::Instantiate(*view)->GetComponent<AlertView>();
    ASSERT_TRUE(alert && alert->alertText);
    run.world.CreateEntity("Expert")->AddComponent<ExpertModeController>();
    std::vector<ExpertModeSetButton*> buttons;
    for (ExpertModeLevel l : {ExpertModeLevel::None, ExpertModeLevel::Simple, ExpertModeLevel::Expert}) {
        // Built inactive so that the level and the check mark are both set before the button
        // wakes.
        auto* e = run.world.CreateEntity("Level");
        e->SetActive(false);
        auto* b = e->AddComponent<ExpertModeSetButton>();
        b->expertLevel = l;
        b->checkMark = run.world.CreateEntity("Mark", &e->transform())->AddComponent<engine::Image>();
        e->SetActive(true);
        buttons.push_back(b);
    }
    run.world.AdvanceFrames(1);
    // One digit per button in the order None, Simple, Expert, so 001 means only Expert is marked.
    auto marks = [&] {
        std::string s;
        for (auto* b : buttons) s += b->checkMark->enabled() ? '1' : '0';
        return s;
    };
    EXPECT_EQ(marks(), "100");

    int announced = 0;
    auto sub = ExpertModeController::onSetExpertModelLevel().Subscribe([&](ExpertModeLevel) { ++announced; });
    buttons[0]->OnClick();
    EXPECT_EQ(announced, 0) << "the level in force: nothing";
    buttons[2]->OnClick();
    EXPECT_EQ(marks(), "001");
    EXPECT_EQ(LocalDBCtrl::GetInt("ExpertModeLevel"), 2);
    EXPECT_EQ(alert->alertText->text(), ExpertModeSetButton::kExpertNotice);
    buttons[1]->OnClick();
    EXPECT_EQ(marks(), "010");
    EXPECT_EQ(alert->alertText->text(), ExpertModeSetButton::kSimpleNotice);
    EXPECT_EQ(announced, 2);
}

}  // namespace
}  // namespace game

/*
 * Checks the stand-alone level buttons and the scrolling of their chapters. A chapter's progress
 * is a text with one character per level; each button takes its place among its siblings as its
 * index, and its look and its answer to a press from the character there. The fixture loads such
 * texts into the player's store, builds a row of buttons and records level requests through a
 * replaced hook. The tests load before they build the row, whose first frame sets the buttons up.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/modules/EconomyText.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "framework/ui/Localization.h"
#include "lobby/match/SelectStandAloneView.h"
#include "match/game/StandAloneFlowHooks.h"
#include "tests/account/AlertProbe.h"

namespace game {
namespace {

using JsonValue = PlayerData::JsonValue;

// One chapter row of level buttons as the template builds it (a picture, a
// label, a lock and a cube icon each), for a player whose progress texts the
// test gives; the level requests are recorded instead of sent.
class LevelSelectionTest : public ::testing::Test {
protected:
    // The hooks are copied and only requestPlayLevel is replaced, so the others stay as
    // registered. The new one captures this, so TearDown must put the saved set back before the
    // fixture is gone.
    void SetUp() override {
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        saved = StandAloneFlowHooks::Registered();
        StandAloneFlowHooks::Hooks hooks = saved;
        hooks.requestPlayLevel = [this](TankType t, int i) { requested.push_back({t, i}); };
        StandAloneFlowHooks::Register(hooks);
    }
    void TearDown() override { StandAloneFlowHooks::Register(saved); }

    // The given texts are merged into the player record, so a test names just those it cares
    // about. The record goes in as JSON text and the other groups as empty objects.
    void Load(const JsonValue& levels) {
        JsonValue record = {{"id", 7}, {"ppw", "p"}};
        for (const auto& [k, v] : levels.items()) record[k] = v;
        JsonValue content = JsonValue::object();
        content["player"] = record.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::In(world).InitByJsonString(content));
    }
    // Each button is inactive until its label, lock and cube are wired, so it does not start
    // without them. Lock shown and cube hidden is the template's state, which a button past the
    // progress text keeps. The alpha of 0.5 would expose a colour change that resets it.
    std::vector<LevelButton*> Chapter(TankType type, int count) {
        engine::Entity* row = world.CreateEntity("Chapter");
        std::vector<LevelButton*> buttons;
        for (int i = 0; i < count; ++i) {
            engine::Entity* e = world.CreateEntity("Level", &row->transform());
            e->SetActive(false);
            e->AddComponent<engine::Image>()->SetColor(engine::Color(1, 1, 1, 0.5f));
            e->AddComponent<engine::Button>();
            auto* b = e->AddComponent<LevelButton>();
            b->tankType = type;
            b->indexText = world.CreateEntity("Label", &e->transform())->AddComponent<engine::Text>();
            b->lockIcon = world.CreateEntity("Lock", &e->transform());
            engine::Entity* cube = world.CreateEntity("Cube", &e->transform());
            cube->SetActive(false);
            b->gotCubeIcon = cube;
            e->SetActive(true);
            buttons.push_back(b);
        }
        world.AdvanceFrames(1);
        return buttons;
    }
    static bool Grey(const LevelButton* b) { return b->bg->color().r < 0.9f; }

    engine::World world;
    std::unique_ptr<test::AlertProbe> alert;
    StandAloneFlowHooks::Hooks saved;
    std::vector<std::pair<TankType, int>> requested;
};

TEST_F(LevelSelectionTest, EachButtonShowsItsProgressCharacter) {
    // '3' is a level with its cube, '2' and '1' are open without it, and '0' is locked. The fifth
    // button lies past the four characters: its label is still written, index 4 becoming 2 - 5,
    // but its icons stay as built.
    Load({{"e2_levels", "3210"}});
    const auto buttons = Chapter(TankType::E2, 5);
    struct Expect {
        bool grey, lockShown, cubeShown;
        const char* label;
    };
    const Expect expect[] = {
        {false, false, true, "2 - 1"}, {false, false, false, "2 - 2"}, {false, false, false, "2 - 3"},
        {true, true, false, "2 - 4"},  {false, true, false, "2 - 5"},  // past the text: as the template
    };
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const LevelButton* b = buttons[i];
        EXPECT_EQ(b->levelIndex, static_cast<int>(i)) << "its place among its siblings";
        if (i < 4) {
            EXPECT_EQ(Grey(b), expect[i].grey);
        }
        EXPECT_EQ(b->lockIcon->activeSelf(), expect[i].lockShown);
        EXPECT_EQ(b->gotCubeIcon->activeSelf(), expect[i].cubeShown);
        EXPECT_EQ(b->indexText->text(), expect[i].label);
        EXPECT_FLOAT_EQ(b->bg->color().a, 0.5f) << "the picture keeps its alpha";
    }
    EXPECT_EQ(buttons[4]->state, '0') << "a level past the text stays locked";
}

TEST_F(LevelSelectionTest, LockedLevelsExplainAndSendNothingOpenOnesAskTheServer) {
    // Both E3 levels are '0', yet the first explains that the tank is locked and the second that
    // the level before it is unfinished. In E1 the second level is '1', which is enough to play.
    Load({{"e3_levels", "00"}, {"e1_levels", "21"}});
    const auto locked = Chapter(TankType::E3, 2);
    int clicks = 0;
    auto sub = LevelButton::onLevelButtonClick().Subscribe([&] { ++clicks; });

    locked[0]->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(alert->Text(), LocalizedFormat("Alt_LevelLockedUnlockTank", Localization::Get("E3")));
    // The comparison above would pass even if the pattern ignored its argument; this one proves
    // that the name is in the text.
    EXPECT_NE(alert->Text().find(Localization::Get("E3")), std::string::npos) << "names the tank";
    alert->Close();
    locked[1]->GetComponent<engine::Button>()->Press();
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_LevelLockedFinishPreLevel"));
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(clicks, 0);

    const auto open = Chapter(TankType::E1, 2);
    open[1]->GetComponent<engine::Button>()->Press();
    ASSERT_EQ(requested.size(), 1u);
    EXPECT_EQ(requested[0], std::make_pair(TankType::E1, 1));
    EXPECT_EQ(clicks, 1);
}

TEST_F(LevelSelectionTest, ScrollingPastTheEdgeShowsTheChaptersTank) {
    engine::Entity* holder = world.CreateEntity("SelectStandAlone");
    auto* view = holder->AddComponent<SelectStandAloneView>();
    engine::Entity* content = world.CreateEntity("Content", &holder->transform());
    view->contentTrans = content->AddComponent<engine::RectTransform>();
    for (int k = 0; k < 4; ++k)
        world.CreateEntity("Chapter", &content->transform())
            ->AddComponent<engine::RectTransform>()
            ->SetAnchoredPosition({600.0f * k, 0});
    ASSERT_GE(view->tankTypes.size(), 8u);
    EXPECT_EQ(view->tankTypes[2], TankType::E3);
    struct Case {
        float contentX;
        int chapter;
    };
    // The last chapter whose place plus contentX has come under about 500 is the answer. At -699
    // the third stands at 1200 - 699 = 501, so the result is 1; at -701 it stands at 499 and the
    // result is 2. At 1000 even the first is too far right, which gives -1.
    const Case cases[] = {{0, 0}, {-699, 1}, {-701, 2}, {-1299, 2}, {-1301, 3}, {1000, -1}};
    for (const Case& c : cases) EXPECT_EQ(view->ChapterAt(c.contentX), c.chapter) << c.contentX;
}

}  // namespace
}  // namespace game

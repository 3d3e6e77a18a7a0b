/*
 * Drives the player info widgets through a real player store. Each test places a widget on an
 * entity of its own, pushes a change into the store and reads what the widget shows or raises. The
 * fixture logs the player in first, because a widget takes its first value from the store when it
 * starts. Time moves only when a test advances the world, so a running count can be sampled at
 * chosen moments.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/store/PlayerData.h"
#include "data/widgets/BasePlayerInfoListener.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/ui/Text.h"
#include "lobby/playerinfo/PlayerInfoWidgets.h"

namespace game {
namespace {

using JsonValue = PlayerData::JsonValue;

// A text widget whose key a test chooses, as the garage's widgets follow a
// selection.
class SelectedKeyText : public BasePlayerInfoText {
public:
    // The key is read anew at each call. The test that changes it calls Refresh afterwards, so
    // that the widget follows the new key.
    std::string PropertyName() const override { return key; }
    // Notes the call before the base class updates the text, so the list also holds the value
    // received at the start, such as "nickname=Ann".
    void OnPropertyChanged(const JsonValue& n) override {
        calls.push_back(PropertyName() + "=" + TextOf(n));
        BasePlayerInfoText::OnPropertyChanged(n);
    }
    std::string key = "nickname";
    std::vector<std::string> calls;
};

// A world whose player logged in with 100 coins; widgets are placed on
// entities of their own and started.
class PlayerInfoWidgetsTest : public ::testing::Test {
protected:
    void SetUp() override {
        JsonValue content = JsonValue::object();
        // The record is dumped to a string: the store takes each group as JSON text, not as a
        // nested object.
        content["player"] = JsonValue{{"id", 7},     {"ppw", "p"},   {"nickname", "Ann"}, {"honor", 3},
                                      {"coin", 100}, {"diamond", 5}, {"e3_levels", "0"}}
                                .dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        // A fatal failure here keeps the test body from running on a store without a player.
        ASSERT_TRUE(Store().InitByJsonString(content));
    }
    PlayerData& Store() { return PlayerData::In(world); }
    void Push(JsonValue delta) { ASSERT_TRUE(Store().ReceiveChangeJdata(delta)); }

    template <typename W>
    W* Place(const char* name) {
        engine::Entity* e = world.CreateEntity(name);
        // The entity stays inactive until the text is assigned, so the widget never starts without
        // it.
        e->SetActive(false);
        W* w = e->AddComponent<W>();
        // Lets the same helper place widgets that have no text member.
        if constexpr (requires { w->text; }) w->text = e->AddComponent<engine::Text>();
        e->SetActive(true);
        world.AdvanceFrames(1);
        return w;
    }
    static int Shown(const engine::Handle<engine::Text>& text) { return std::stoi(text->text()); }

    engine::World world;
};

TEST_F(PlayerInfoWidgetsTest, CoinsCountUpOverASecondAndAChangeRestartsFromTheSettledValue) {
    CoinsText* coins = Place<CoinsText>("Coins");
    world.AdvanceSeconds(1.1);
    ASSERT_EQ(Shown(coins->text), 100) << "the first count of the run starts at 0 and settles";

    // The count runs from 100 to 200 in one second. Six steps of 0.05 and one of 0.2 make 0.5
    // seconds, so about 150 is shown, with a margin of ten either way.
    Push({{"coin", 200}});
    std::vector<int> seen;
    for (int i = 0; i < 6; ++i) {
        world.AdvanceSeconds(0.05);
        seen.push_back(Shown(coins->text));
    }
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]) << "rises frame by frame";
    world.AdvanceSeconds(0.2);
    const int halfWay = Shown(coins->text);
    EXPECT_GT(halfWay, 140);
    EXPECT_LT(halfWay, 160);

    // Pushed in the middle of a count. One frame of a new count from 100 to 300 adds only a few
    // coins, whereas a count from the half-way value would already be above 110.
    Push({{"coin", 300}});
    world.AdvanceFrames(1);
    EXPECT_LT(Shown(coins->text), 110) << "the count starts again from the settled 100, not from " << halfWay;
    world.AdvanceSeconds(0.9);
    EXPECT_LT(Shown(coins->text), 300) << "one second of its own";
    world.AdvanceSeconds(0.2);
    EXPECT_EQ(Shown(coins->text), 300);

    // A counter of the next scene starts from the settled value.
    world.DestroyImmediate(&coins->entity());
    CoinsText* next = Place<CoinsText>("NextSceneCoins");
    EXPECT_EQ(Shown(next->text), 300);
}

TEST_F(PlayerInfoWidgetsTest, ARefreshedWidgetIsCalledOnlyForItsNewKey) {
    SelectedKeyText* widget = Place<SelectedKeyText>("Selected");
    EXPECT_EQ(widget->calls, std::vector<std::string>{"nickname=Ann"});
    widget->key = "honor";
    widget->Refresh();
    // Cleared after the refresh, so that the checks below see only the pushed changes.
    widget->calls.clear();
    Push({{"nickname", "Bob"}});
    EXPECT_TRUE(widget->calls.empty());
    Push({{"honor", 4}});
    EXPECT_EQ(widget->calls, std::vector<std::string>{"honor=4"});
    EXPECT_EQ(widget->text->text(), "4");

    // Destroyed, it is not called again.
    world.DestroyImmediate(&widget->entity());
    Push({{"honor", 5}});
}

TEST_F(PlayerInfoWidgetsTest, AChapterLockHidesForProgressFromTwoOn) {
    struct Case {
        const char* progress;
        // The last two cases show that the text is not compared as a whole number: "12" hides the
        // lock, while the larger "21" keeps it. The last digit agrees with every case.
        bool visible;
    } cases[] = {{"0", true}, {"1", true}, {"2", false}, {"3", false}, {"12", false}, {"21", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        engine::Entity* e = world.CreateEntity("Lock");
        e->SetActive(false);
        e->AddComponent<UIUnlockTool>()->unlockType = UIUnlockType::e3_levels;
        e->SetActive(true);
        world.AdvanceFrames(1);
        Push({{"e3_levels", c.progress}});
        EXPECT_EQ(e->activeSelf(), c.visible);
        world.DestroyImmediate(e);
        // Puts the progress back, so the next lock starts from a value that leaves it visible.
        Push({{"e3_levels", "0"}});
    }
}

TEST_F(PlayerInfoWidgetsTest, ANicknameIsShownAsPlainText) {
    NickNameText* name = Place<NickNameText>("NickName");
    Push({{"nickname", "<color=red>Admin</color>"}});
    EXPECT_EQ(name->text->text(), "<color=red>Admin</color>");
    EXPECT_FALSE(name->text->supportRichText());
}

TEST_F(PlayerInfoWidgetsTest, EachDiamondListenerRaisesTheEventOncePerChange) {
    std::vector<int> raised;
    // Declared after the list it fills, so the subscription ends before the list is destroyed.
    auto sub = DiamondsChangedListener::onDiamondsChanged(world).Subscribe([&](int d) { raised.push_back(d); });
    Place<DiamondsChangedListener>("A");
    Place<DiamondsChangedListener>("B");
    EXPECT_EQ(raised, (std::vector<int>{5, 5})) << "once each when it starts";
    raised.clear();
    Push({{"diamond", 9}});
    EXPECT_EQ(raised, (std::vector<int>{9, 9}));
}

}  // namespace
}  // namespace game

/*
 * Exercises the ranking lists, the rename control and the drawn default nickname inside a
 * simulated client world. Rank rows are written straight into the rank module's dictionary, which
 * feeds both a list's row count and the text of its cells; an update event carries only the type
 * that changed. Rename attempts are judged by the alert shown and by the messages the network
 * recorded. The nickname test swaps the global resource root for a folder of its own, so its
 * fixture has to put the old root back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "account/modules/NetPlayerInfoModule.h"
#include "account/modules/NetRankModule.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/resources/Resources.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/ui/Localization.h"
#include "lobby/social/NameWidgets.h"
#include "lobby/social/RankLists.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"
#include "tests/support/TempDir.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

constexpr double kRankFrame = 0.05;

// The player "Ann" with three rename cards, the rank and player-info
// modules on a recording client network.
class RankAndNameTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        PlayerData::JsonValue content = PlayerData::JsonValue::object();
        // A group's value is JSON text, not a nested object, hence the dump() here and the literal
        // "{}" for the groups left empty.
        content["player"] =
            PlayerData::JsonValue{{"id", 5}, {"ppw", "p"}, {"nickname", "Ann"}, {"rename_card", 3}}.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::In(world).InitByJsonString(content));
        // Both modules are added before Start(), and the player data is loaded before either, so
        // they start with "Ann" in place.
        modules->AddComponent<NetRankModule>();
        modules->AddComponent<NetPlayerInfoModule>();
        Start();
        world.AdvanceFrames(1, kRankFrame);
    }
    // Builds the smallest scroll hierarchy a ranking list needs: list, viewport, content and one
    // cell. The viewport is 300 high and the cell 50, so six lines fit. The type is set on the
    // cell and on the list, and all references are wired before the frame at the end.
    RankUIList* MakeList(RankType type) {
        engine::Entity* e = world.CreateEntity("Ranks");
        e->AddComponent<engine::RectTransform>();
        auto* scroll = e->AddComponent<TCircularScroll>();
        engine::Entity* viewport = world.CreateEntity("Viewport", &e->transform());
        scroll->viewPortRect = viewport->AddComponent<engine::RectTransform>();
        scroll->viewPortRect->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, 300);
        engine::Entity* contentRoot = world.CreateEntity("Content", &viewport->transform());
        scroll->contentRect = contentRoot->AddComponent<engine::RectTransform>();
        engine::Entity* cellEntity = world.CreateEntity("Cell", &contentRoot->transform());
        cellEntity->AddComponent<engine::RectTransform>()->SetSizeWithCurrentAnchors(
            engine::RectTransform::Axis::Vertical, 50);
        auto* cell = cellEntity->AddComponent<RankText>();
        cell->rankType = type;
        cell->text = cellEntity->AddComponent<engine::Text>();
        scroll->list.push_back(cell);
        auto* list = e->AddComponent<RankUIList>();
        list->rankType = type;
        list->circularScroll = scroll;
        // Callers read totalCellCount as soon as this returns, so the frame has to pass here.
        world.AdvanceFrames(1, kRankFrame);
        return list;
    }
    static DBDataRank Row(const char* name, int score) {
        DBDataRank r;
        r.nickname = name;
        r.score = score;
        return r;
    }
    std::unique_ptr<test::AlertProbe> alert;
};

TEST_F(RankAndNameTest, LinesCountFromOneAndAnotherTypesUpdateLeavesTheHonorListsLength) {
    // The rows are stored before the list exists and no event is raised for Honor, so the count of
    // 2 must come from the dictionary itself.
    NetRankModule::dicRanks(world)[static_cast<int32_t>(RankType::Honor)] = {Row("Ann", 30), Row("<b>Bo</b>", 20)};
    RankUIList* honor = MakeList(RankType::Honor);
    EXPECT_EQ(honor->circularScroll->totalCellCount, 2);

    engine::Entity* e = world.CreateEntity("Cell");
    auto* cell = e->AddComponent<RankText>();
    cell->text = e->AddComponent<engine::Text>();
    // This cell's rankType is left at its default, and Honor's rows are what it shows. The index
    // counts from zero and the printed place from one: index 0 gives "1 Ann 30".
    cell->OnChangeIndex(0);
    EXPECT_EQ(cell->text->text(), "1 Ann 30");
    cell->OnChangeIndex(1);
    EXPECT_EQ(cell->text->text(), "2 <b>Bo</b> 20");
    // With rich text on, the tags in the second nickname would be taken as markup instead of being
    // shown as typed.
    EXPECT_FALSE(cell->text->supportRichText());

    // Tank gets three rows, a number unlike Honor's two, so a list that ignored the event's type
    // would be caught showing 3.
    NetRankModule::dicRanks(world)[static_cast<int32_t>(RankType::Tank)] = {Row("C", 1), Row("D", 1), Row("E", 1)};
    NetRankModule::onRankUpdate(world).Invoke(RankType::Tank);
    EXPECT_EQ(honor->circularScroll->totalCellCount, 2);
}

TEST_F(RankAndNameTest, ATypeNeverSentShowsAnEmptyListAndACellKeepsItsText) {
    RankUIList* weekly = MakeList(RankType::WeeklyFight);
    EXPECT_EQ(weekly->circularScroll->totalCellCount, 0);
    engine::Entity* e = world.CreateEntity("Cell");
    auto* cell = e->AddComponent<RankText>();
    cell->rankType = RankType::WeeklyFight;
    cell->text = e->AddComponent<engine::Text>();
    cell->text->SetText("before");
    // Index 0 is already past the end of a list with no rows; the cell has to leave its text alone
    // rather than clear it or read a row.
    cell->OnChangeIndex(0);
    EXPECT_EQ(cell->text->text(), "before");
}

TEST_F(RankAndNameTest, RenamingIsRefusedLocallyForTheSameNameOrWithoutACard) {
    engine::Entity* e = world.CreateEntity("Rename");
    auto* field = e->AddComponent<engine::InputField>();
    auto* rename = e->AddComponent<RenameController>();
    world.AdvanceFrames(1, kRankFrame);
    EXPECT_EQ(field->text(), "Ann") << "the field shows the current name";
    // The field still holds "Ann" and three cards are left, so the unchanged name is the only
    // reason to refuse.
    rename->Rename();
    EXPECT_EQ(alert->Text(), RenameController::kSameName) << "even with cards";

    alert->Close();
    field->SetText("Bea");
    rename->Rename();
    EXPECT_EQ(alert->Text(), "确定改名为：Bea？");
    // Rename() only asks; the request goes out after the confirmation. The count of exactly one
    // below also shows that the refused attempt sent nothing.
    alert->Confirm();
    world.AdvanceFrames(1, kRankFrame);
    int sent = 0;
    for (const auto& m : Sent()) sent += m.id == Msg::PLAYER_CHANGE_NICKNAME;
    EXPECT_EQ(sent, 1);

    ASSERT_TRUE(PlayerData::In(world).ReceiveChangeJdata({{"rename_card", 0}}));
    alert->Close();
    // "Cy" differs from both names used before, so this refusal can only come from the missing
    // card.
    field->SetText("Cy");
    rename->Rename();
    EXPECT_EQ(alert->Text(), RenameController::kNoCard);
}

// Each plus sign separates two pieces even when one is empty: "a++b" has two signs and gives three
// words, "x+" has one and gives two, the last empty.
TEST(RandomNameWords, AListJoinedByPlusSplitsIntoItsPiecesEmptyOnesIncluded) {
    struct Case {
        const char* text;
        std::vector<std::string> words;
    } cases[] = {
        {"a+b+c", {"a", "b", "c"}},
        {"a++b", {"a", "", "b"}},
        {"one", {"one"}},
        {"x+", {"x", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RandomName::SplitWords(c.text), c.words);
    }
}

// The default nickname, drawn from a word list of three words in a resource
// folder of the test's own.
class RandomNameTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        // The folder must exist first, since an ofstream does not create directories. The unnamed
        // stream closes at the end of its statement, so the words are on disk before the root is
        // switched.
        std::filesystem::create_directories(resources.path() / "1Data");
        std::ofstream(resources.path() / "1Data" / "adjName.txt") << "a+b+c";
        engine::Resources::SetRoot(resources.path());
    }
    void TearDown() override {
        // The root is shared by the whole process; left as it is, later tests would look for their
        // resources in this test's folder.
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        ClientNetworkTest::TearDown();
    }
    testsupport::TempDir resources;
};

TEST_F(RandomNameTest, ADrawnNameIsOneOfTheWordsAndIsReturnedAgain) {
    engine::Entity* e = world.CreateEntity("Name");
    auto* random = e->AddComponent<RandomName>();
    const std::string name = random->GetName();
    EXPECT_TRUE(name == "a" || name == "b" || name == "c") << name;
    EXPECT_EQ(random->names.size(), 3u);
    EXPECT_EQ(LocalDBCtrl::GetNickName(), name);
    // A fresh draw on each call could still match by luck, but five matches in a row out of three
    // words have a chance of only 1 in 243.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(random->GetName(), name);
}

}  // namespace
}  // namespace game

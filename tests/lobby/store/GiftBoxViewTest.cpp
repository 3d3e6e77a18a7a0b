/*
 * Takes the store's gift-box tab through the opening of a box: request, server reply, placed
 * prize, input blocked during the animation, then the congratulation. Replies are fed in by hand
 * and may come without a request, so the choice of prize and the timing can be tested apart.
 * Results are read from the blocker, the open button, the prize handle, the alert and the reports
 * sent. The last two tests leave the opening aside and check the rate texts and the diamond
 * templates against the rate table.
 */
#include <gtest/gtest.h>

#include "account/modules/NetExceptionCollectorModule.h"
#include "data/tables/CommonTool.h"
#include "data/tables/TableReader.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/resources/Resources.h"
#include "engine/scene/EntityTemplate.h"
#include "framework/ui/AvoidClickController.h"
#include "lobby/store/GiftBoxView.h"
#include "lobby/store/StoreView.h"
#include "tests/lobby/shells/ShellsFixture.h"
#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

// The shipped store with its gift-box tab shown, an input blocker, and the
// exception module for the reports of prizes the client does not know.
class GiftBoxViewTest : public test::ShellsTest {
protected:
    void AddModules() override { modules->AddComponent<NetExceptionCollectorModule>(); }
    void SetUp() override {
        ShellsTest::SetUp();
        Login({{"coin", 1000}, {"normal_gift_box", 2}, {"allow_excep_collect", true}},
              {{"1000", {{"shell_level", 0}}}});
        engine::Entity* blocker = world.CreateEntity("Avoid");
        // The entity stays inactive until its go field is set, so the controller does not wake
        // without the object it has to switch.
        blocker->SetActive(false);
        auto* avoid = blocker->AddComponent<AvoidClickController>();
        blockerGo = world.CreateEntity("Blocker", &blocker->transform());
        blockerGo->SetActive(false);
        avoid->go = blockerGo;
        blocker->SetActive(true);

        const auto* tmpl = engine::Resources::Load<engine::EntityTemplate>("3UI/Store/Store");
        ASSERT_NE(tmpl, nullptr);
        store = engine::Instantiate(*tmpl)->GetComponent<StoreView>();
        ASSERT_NE(store, nullptr);
        world.AdvanceFrames(1);
        // The order matters: the store is presented first, then its gift-box tab, and the frames
        // after that let the tab settle before its controllers are fetched.
        store->PresentView(true);
        store->ShowGiftBoxItems();
        world.AdvanceFrames(2);
        boxes = store->giftBoxView.get();
        ASSERT_NE(boxes, nullptr);
        normal = boxes->normalBoxCtrl->GetComponent<NormalGiftBoxController>();
        ASSERT_NE(normal, nullptr);
        // The tests reply to the normal box without selecting it, so it must be the panel shown
        // when the tab opens.
        ASSERT_TRUE(normal->entity().activeInHierarchy());
    }
    void TearDown() override {
        // The time scale is global. One test changes it and may stop halfway through, so it is
        // reset here and not at the end of that test.
        engine::Time::SetTimeScale(1);
        ShellsTest::TearDown();
    }

    // A success reply of the normal box, as the store module hands it on.
    void Reply(JsonValue doc) {
        // The document is passed by value, so adding the state leaves the caller's table of cases
        // unchanged.
        doc["state"] = "success";
        Receive(Msg::STORE_OPEN_NOR_GIFTBOX, BaseConn::BuildArgText(doc));
    }
    bool Blocked() { return blockerGo->activeSelf(); }
    bool OpenEnabled() { return normal->openGiftBoxButton->interactable(); }
    // Collects the texts of the exception reports in sending order. Each message body is a JSON
    // object whose text stands under the key "0"; a body without that key throws and fails the
    // test.
    std::vector<std::string> Reports() {
        std::vector<std::string> out;
        for (const auto& m : Sent())
            if (m.id == Msg::EXCEP_SEND) out.push_back(JsonValue::parse(m.text).at("0"));
        return out;
    }

    engine::Entity* blockerGo = nullptr;
    StoreView* store = nullptr;
    GiftBoxView* boxes = nullptr;
    NormalGiftBoxController* normal = nullptr;
};

TEST_F(GiftBoxViewTest, OpeningThePanelShownChangesNothing) {
    // All three panels are switched on by hand, so any switching by the next call would show as a
    // panel going off.
    for (const auto* panel : {&boxes->normalBoxCtrl, &boxes->battleBoxCtrl, &boxes->royalBoxCtrl})
        (*panel)->SetActive(true);
    boxes->OpenNormalBoxCtrl();  // shown before any switch
    for (const auto* panel : {&boxes->normalBoxCtrl, &boxes->battleBoxCtrl, &boxes->royalBoxCtrl})
        EXPECT_TRUE((*panel)->activeSelf());
    boxes->OpenRoyalBoxCtrl();
    EXPECT_FALSE(boxes->normalBoxCtrl->activeSelf());
    EXPECT_FALSE(boxes->battleBoxCtrl->activeSelf());
    EXPECT_TRUE(boxes->royalBoxCtrl->activeSelf());
    // The view's own record has to follow the panels, since it decides whether the next open call
    // has anything to do.
    EXPECT_EQ(boxes->currentOpenedCtrl.get(), boxes->royalBoxCtrl.get());
}

TEST_F(GiftBoxViewTest, AHundredDiamondsShowTheirPrizeAndAreCongratulatedAfterTheAnimation) {
    normal->openGiftBoxButton->onClick.Invoke();
    // The click sends one request and nothing else; the prize appears only with the reply.
    ASSERT_EQ(SentIds(), std::vector<uint16_t>{Msg::STORE_OPEN_NOR_GIFTBOX});
    Reply({{"type", "diamond"}, {"count", 100}});
    ASSERT_TRUE(normal->giftObject);
    EXPECT_EQ(normal->giftObject->name(), "gift_diamond100");
    EXPECT_EQ(normal->giftObject->transform().parent(), normal->giftContentRoot.get());
    EXPECT_TRUE(Blocked());
    EXPECT_FALSE(OpenEnabled());
    // Long enough for the animation to finish. The congratulation and the return of input are both
    // tied to its end.
    world.AdvanceSeconds(2);
    EXPECT_EQ(alert->Text(), "Congratulations! You got 100Diamonds");
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(OpenEnabled());
    EXPECT_TRUE(Reports().empty());
}

TEST_F(GiftBoxViewTest, ASecondRequestRemovesTheShownPrizeBeforeItsReply) {
    Reply({{"type", "diamond"}, {"count", 20}});
    world.AdvanceSeconds(2);
    // A copy of the handle, which turns false when the entity is destroyed. It therefore tells a
    // removed prize from one that was merely forgotten by the controller.
    const engine::Handle<engine::Entity> shown = normal->giftObject;
    ASSERT_TRUE(shown);
    normal->RequestOpenAGiftBox();
    // No frame passes and no reply comes between the request and this check, so the removal
    // happens within the call.
    EXPECT_FALSE(shown);
    EXPECT_FALSE(normal->giftObject);
}

TEST_F(GiftBoxViewTest, InputStaysBlockedForTheAnimationsLengthInRealTimeWhateverTheTimeScale) {
    const float length = normal->openAnimation.Length();
    // The checks run 0.1 seconds before and after the end, so the animation must be clearly longer
    // than that margin.
    ASSERT_GT(length, 1.0f);
    // A timer on scaled time would fail both ways. For a length of 1.5 seconds, scale 2 would
    // count 2.8 by the first check and unblock early, while scale 0.5 would count 0.8 by the
    // second and still block.
    for (float scale : {0.5f, 2.0f}) {
        SCOPED_TRACE(scale);
        engine::Time::SetTimeScale(scale);
        Reply({{"type", "diamond"}, {"count", 50}});
        world.AdvanceSeconds(length - 0.1);
        EXPECT_TRUE(Blocked());
        EXPECT_FALSE(OpenEnabled());
        world.AdvanceSeconds(0.2);
        EXPECT_FALSE(Blocked());
        EXPECT_TRUE(OpenEnabled());
    }
}

TEST_F(GiftBoxViewTest, PrizesOnlyComeFromWhatTheClientKnows) {
    struct Case {
        const char* what;
        JsonValue reply;
        const char* prize;  // null: none placed, reported
        std::string congratulation;
    };
    // The cases cover a name matched without regard to case, a name that resembles a path and must
    // end in the placeholder, and a diamond count with no prize of its own, which is still
    // congratulated.
    const Case cases[] = {
        {"a shell by its name, any case",
         {{"type", "shell"}, {"shell_type", "he"}},
         "HE",
         "Congratulations! You got High-explosive shell"},
        {"a tank", {{"type", "tank"}, {"tank_type", "E1"}}, "E1(Clone)", ""},
        {"a shell name the client lacks",
         {{"type", "shell"}, {"shell_type", "../../System/Module"}},
         "unknown_object",
         ""},
        {"tank parts", {{"type", "tank_component"}, {"tank_type", "E2"}, {"count", 5}}, "tank_component", ""},
        {"diamonds of a count not shipped",
         {{"type", "diamond"}, {"count", 7}},
         nullptr,
         "Congratulations! You got 7Diamonds"},
    };
    SourcesLoader::dicShells()[ExplosionObjectType::HE] = nullptr;
    Cache(ExplosionObjectType::HE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        client->recording().sent.clear();
        // Removes the prize of the case before, so the one found after the reply belongs to this
        // case.
        normal->RequestOpenAGiftBox();
        // Drops the request just recorded; what is left afterwards was caused by the reply alone.
        client->recording().sent.clear();
        Reply(c.reply);
        if (c.prize) {
            ASSERT_TRUE(normal->giftObject);
            EXPECT_EQ(normal->giftObject->name(), c.prize);
            EXPECT_TRUE(Reports().empty());
        } else {
            EXPECT_FALSE(normal->giftObject);
            ASSERT_EQ(Reports().size(), 1u);
            // rfind() starting at position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(Reports()[0].rfind("OnGetAGift:giftObject == null Level:", 0), 0u);
            EXPECT_EQ(Reports()[0].find("../"), std::string::npos);
        }
        // Lets the animation run out, so the next case starts with free input.
        world.AdvanceSeconds(2);
        // An empty text means that the alert is not checked for this case, not that none is shown.
        if (!c.congratulation.empty()) {
            EXPECT_EQ(alert->Text(), c.congratulation);
        }
        EXPECT_FALSE(Blocked());
    }
}

TEST_F(GiftBoxViewTest, AReplyOfAnUnknownKindGivesThePanelBackAtOnce) {
    // No time passes before the checks below: with no prize to animate, input must be free again
    // within the handling of the reply itself.
    Reply({{"type", "coin"}, {"count", 500}});
    EXPECT_FALSE(normal->giftObject);
    EXPECT_FALSE(Blocked());
    EXPECT_TRUE(OpenEnabled());
    EXPECT_EQ(alert->Text(), Localization::Get("Alt_Failed"));
}

TEST_F(GiftBoxViewTest, TheRateListsLeaveOutEmptyRowsAndTheBetterBoxesNameTheStoreShells) {
    // Type 0 is the normal box and type 1 the battle box. Row 2 has a rate of 0 and must disappear
    // from the text, while row 4 has a count of 0 but a rate of 100 and must stay.
    ASSERT_TRUE(TableReader::ReloadTable("GiftBoxRate", R"({
        "1": {"id": 1, "gift_box_type": 0, "content_name": "diamond", "rate": 60.0, "count": 20},
        "2": {"id": 2, "gift_box_type": 0, "content_name": "HE", "rate": 0, "count": 3},
        "3": {"id": 3, "gift_box_type": 0, "content_name": "tank", "rate": 40.0, "count": 1, "extra_params": ["E2", "E3"]},
        "4": {"id": 4, "gift_box_type": 1, "content_name": "AP", "rate": 100.0, "count": 0}})"));
    auto* rate = world.CreateEntity("Rate")->AddComponent<GiftBoxRateButton>();
    // The diamond line puts its count in front, 20 before "Diamonds". The tank line names the
    // tanks from extra_params instead of its count of 1.
    EXPECT_EQ(rate->RateText(),
              "20Diamonds: 60%\r\n" + Localization::Get("E2") + ", " + Localization::Get("E3") + ": 40%");
    rate->giftBoxType = GiftBoxType::battle_gift_box;
    const std::string battle = rate->RateText();
    EXPECT_EQ(battle.rfind(Localization::Get("AP") + ": 100%\r\n\r\n" + GiftBoxRateButton::kStoreShellsLine, 0), 0u);
    // The space after the name keeps a shell whose name merely begins with another's from passing
    // for it.
    for (ExplosionObjectType shell : CommonTool::GetShellWhichGiftBoxNeedUnlock())
        EXPECT_NE(battle.find(Localization::Get(EnumName(shell)) + " "), std::string::npos);
    // The table above has no row for this box, so the store shell line does not depend on there
    // being any rates.
    rate->giftBoxType = GiftBoxType::royal_gift_box;
    EXPECT_NE(rate->RateText().find(GiftBoxRateButton::kStoreShellsLine), std::string::npos);
}

TEST_F(GiftBoxViewTest, EveryDiamondPrizeOfTheShippedBoxesHasItsTemplate) {
    for (const auto& [id, row] : TableReader::GiftBoxRateTable()) {
        if (row.content_name != "diamond") continue;
        SCOPED_TRACE(id);
        // The path is derived from the count alone, so a new diamond count in the table needs a
        // template to match; without one the opening would place no prize and send a report.
        const std::string path = BaseGiftBoxController::DiamondPrizePath(row.count);
        ASSERT_FALSE(path.empty());
        EXPECT_NE(engine::Resources::Load<engine::EntityTemplate>(path), nullptr);
    }
}

}  // namespace
}  // namespace game

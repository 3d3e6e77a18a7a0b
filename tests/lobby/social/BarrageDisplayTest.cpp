/*
 * Steps the comment display through game time and checks queue order, waits, rows, reuse of texts
 * and the open state. Comments enter the queue as a batch or as a single broadcast, and leave it
 * when they start on a free row with a text from the pool. Pool, rows and open state belong to the
 * world and are reached through static functions. Two switches matter: whether the display is open
 * now, and the player's toggle, which can keep it shut when the home view opens it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/modules/NetBarragesModule.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/ui/InputField.h"
#include "framework/core/Config.h"
#include "framework/ui/Localization.h"
#include "lobby/home/HomeWidgets.h"
#include "lobby/social/BarragesController.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

// Start times are known to one step of this length, so the tolerance of 0.03 used below is one and
// a half frames.
constexpr double kFrame = 0.02;

BarrageInfo Comment(BarrageType type, const std::string& text) { return {static_cast<int32_t>(type), text, 5}; }

// The home view's barrage display under a canvas-sized parent, with the
// barrage module on a recording client network; the comments scroll at the
// speed a case sets.
class BarrageDisplayTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        PlayerData::JsonValue content = PlayerData::JsonValue::object();
        content["player"] = PlayerData::JsonValue{{"id", 5}, {"ppw", "p"}, {"nickname", "Ann"}}.dump();
        // Each table goes in as JSON text and not as an object; these are present but empty.
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::In(world).InitByJsonString(content));
        modules->AddComponent<NetBarragesModule>();
        Start();
        engine::Entity* home = world.CreateEntity("Home");
        engine::Entity* e = world.CreateEntity("Barrages", &home->transform());
        e->transform().SetLocalPosition({640, 0, 0});
        // The display is created after the network has started, so its barrage module is already
        // there.
        display = e->AddComponent<BarragesController>();
        world.AdvanceFrames(1, kFrame);
    }
    // Negative speeds move the texts to the left, in units per second.
    void Speed(float unitsPerSecond) { Config::instance(world).barrageSpeed = unitsPerSecond; }
    // Counts the texts now in use; an empty handle in the pool counts as none.
    size_t Used() {
        size_t n = 0;
        for (auto& h : BarragesController::barrageTextPool(world)) n += h && h->used;
        return n;
    }
    // Game times (from now) at which a comment started, over `seconds`: each
    // start sets the wait before the next one afresh.
    std::vector<double> StartTimes(double seconds) {
        // A start is seen as a rise of the display's last start time between two frames, so two
        // starts within one frame would count once. Times are seconds since the call.
        std::vector<double> out;
        float last = display->lastSetBarrageTime;
        for (double t = kFrame; t <= seconds; t += kFrame) {
            world.AdvanceFrames(1, kFrame);
            if (display->lastSetBarrageTime > last) out.push_back(t);
            last = display->lastSetBarrageTime;
        }
        return out;
    }

    std::unique_ptr<test::AlertProbe> alert;
    BarragesController* display = nullptr;
};

TEST_F(BarrageDisplayTest, AFullScreenCommentShowsTwentyTimesSixTenthsApartThenFiveSecondsPass) {
    Speed(-20000);  // each showing frees its row at once
    display->OnGetBarrages({Comment(BarrageType::FullScreen, "all"), Comment(BarrageType::Normal, "next")});
    // Twenty showings have 19 gaps of 0.6, which is 11.4 seconds, and the next comment follows 5
    // seconds later at about 16.4. The 18 seconds watched leave room for that.
    const std::vector<double> starts = StartTimes(20 * 0.6 + 6);
    ASSERT_EQ(starts.size(), 21u) << "twenty showings, then the next comment";
    for (size_t i = 1; i < 20; ++i) EXPECT_NEAR(starts[i] - starts[i - 1], 0.6, 0.03) << i;
    // Index 19 is the last full-screen showing and 20 the normal comment, so this is the one long
    // gap.
    EXPECT_NEAR(starts[20] - starts[19], 5.0, 0.03);
    EXPECT_TRUE(display->barragesList.empty());
}

TEST_F(BarrageDisplayTest, WithEveryRowHeldTheHeadWaitsUntilATextHasEnteredPlusTwentyUnits) {
    Speed(-40);
    auto& rows = BarragesController::barrageRows(world);
    // True marks a free row. Index 0 is left free, so the first comment has to take it and the
    // second finds no row.
    for (size_t i = 1; i < rows.size(); ++i) rows[i] = false;  // five rows busy
    display->OnGetBarrages({Comment(BarrageType::Normal, "first"), Comment(BarrageType::Normal, "second")});
    world.AdvanceFrames(1, kFrame);
    ASSERT_EQ(Used(), 1u);
    BarrageText* first = BarragesController::barrageTextPool(world).front().get();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->myRow, 0);
    double waited = 0;
    // Runs until the second comment has left the queue; the limit of 120 game seconds ends the
    // loop if it never does.
    while (display->barragesList.size() == 1 && waited < 120) {
        world.AdvanceFrames(1, kFrame);
        waited += kFrame;
    }
    ASSERT_TRUE(display->barragesList.empty()) << "started once the row was free";
    EXPECT_GT(waited, 5.0) << "longer than the gap alone";
    // The row is free again once the whole text and 20 units more have passed the right edge. At
    // 40 units a second a frame moves 0.8 units, which the extra 1 covers.
    EXPECT_LT(first->transform().localPosition().x, first->canvasHalf - first->textWidth - 20 + 1);
    EXPECT_EQ(Used(), 2u);
}

TEST_F(BarrageDisplayTest, ABroadcastNormalCommentGoesToTheHeadAndAFullScreenOneBehindIt) {
    BarragesController::open(world) = false;  // nothing starts meanwhile
    display->OnGetBarrages({Comment(BarrageType::Normal, "a"), Comment(BarrageType::Normal, "b")});
    // From a, b the broadcast n goes to the head, giving n, a, b; the full-screen f then goes in
    // second, giving n, f, a, b.
    display->OnGetABarrage(Comment(BarrageType::Normal, "n"));
    display->OnGetABarrage(Comment(BarrageType::FullScreen, "f"));
    std::vector<std::string> order;
    for (const auto& b : display->barragesList) order.push_back(b.content);
    EXPECT_EQ(order, (std::vector<std::string>{"n", "f", "a", "b"}));
}

TEST_F(BarrageDisplayTest, ClosingHidesTheTextsWhichKeepTheirPlacesAndTheToggleKeepsTheDisplayShut) {
    Speed(-400);
    display->OnGetBarrages({Comment(BarrageType::Normal, "a")});
    world.AdvanceFrames(2, kFrame);
    ASSERT_EQ(BarragesController::barrageTextPool(world).size(), 1u);
    BarrageText* text = BarragesController::barrageTextPool(world).front().get();
    BarragesController::CloseBarrage(world);
    // The text fades before it is deactivated, so 0.4 seconds pass before the check.
    world.AdvanceFrames(20, kFrame);
    EXPECT_FALSE(text->entity().activeSelf());
    BarragesController::OpenBarrage(world);
    EXPECT_TRUE(BarragesController::open(world));

    BarragesController::SetOpenState(world, false);
    BarragesController::OpenBarrage(world);  // the home view shows itself
    EXPECT_FALSE(BarragesController::open(world)) << "the player's choice holds";
    // The toggle has to be on again, or the comment sent below would not start.
    BarragesController::SetOpenState(world, true);

    // At 400 units a second the text travels 4000 units, even though it was hidden for part of the
    // way.
    world.AdvanceSeconds(10, kFrame);  // off the screen and back in the pool
    EXPECT_FALSE(text->used);
    display->OnGetABarrage(Comment(BarrageType::Normal, "b"));
    world.AdvanceFrames(2, kFrame);
    EXPECT_EQ(BarragesController::barrageTextPool(world).size(), 1u) << "the parked text is reused";
    EXPECT_TRUE(text->used);
    EXPECT_EQ(text->currentText->text(), "b");
}

TEST_F(BarrageDisplayTest, CommentsScrollOnlyWhileTheHomeViewIsPresentedAndTheToggleIsOn) {
    Speed(-400);
    auto* home = world.CreateEntity("Rest")->AddComponent<HomeView>();
    home->PresentView(false);
    EXPECT_FALSE(BarragesController::open(world));
    display->OnGetBarrages({Comment(BarrageType::Normal, "a")});
    // Two seconds pass with a comment queued. It stays in the queue and starts after the view is
    // presented, without being sent again.
    world.AdvanceSeconds(2, kFrame);
    EXPECT_EQ(Used(), 0u) << "no comment starts over another view";

    home->PresentView(true);
    EXPECT_TRUE(BarragesController::open(world));
    world.AdvanceFrames(2, kFrame);
    ASSERT_EQ(Used(), 1u);
    BarrageText* text = BarragesController::barrageTextPool(world).front().get();
    home->PresentView(false);
    world.AdvanceFrames(20, kFrame);
    EXPECT_FALSE(text->entity().activeSelf()) << "the scrolling text fades out with the view";
    // Presenting and closing the view change whether the display is open but leave the player's
    // toggle alone; otherwise the display could not reopen with the view.
    EXPECT_TRUE(BarragesController::OpenState(world)) << "the view's closing is not the player's choice";

    BarragesController::SetOpenState(world, false);
    home->PresentView(true);
    EXPECT_FALSE(BarragesController::open(world)) << "switched off by the toggle, the home view does not open it";
}

TEST_F(BarrageDisplayTest, AnEmptyTextIsNeverSentAndOthersPlayersTextIsPlain) {
    engine::Entity* e = world.CreateEntity("Send");
    auto* field = e->AddComponent<engine::InputField>();
    auto* send = e->AddComponent<SendBarrageController>();
    world.AdvanceFrames(1, kFrame);
    // The field was never assigned here: the sender takes the one on its own entity when it
    // starts.
    ASSERT_EQ(send->inputField.get(), field);
    field->SetText("");
    send->SendNormalBarrage();
    world.AdvanceFrames(1, kFrame);
    // Looks for the barrage request alone, so other recorded messages do not matter.
    for (const auto& m : Sent()) EXPECT_NE(m.id, Msg::BARRAGES_REQUEST);

    Speed(-40);
    display->OnGetABarrage(Comment(BarrageType::Normal, "<size=200>big</size>"));
    world.AdvanceFrames(2, kFrame);
    BarrageText* text = BarragesController::barrageTextPool(world).front().get();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->currentText->text(), "<size=200>big</size>");
    // With rich text off, the size tag stays visible as characters and cannot enlarge another
    // player's comment.
    EXPECT_FALSE(text->currentText->supportRichText());
}

}  // namespace
}  // namespace game

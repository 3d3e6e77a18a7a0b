/*
 * Checks what the home scene puts before the player on entry: due pop-ups one after another, then
 * perhaps a promotion, and apart from those a new-version alert. LogIn writes the player document
 * that makes things due, EnterHome builds the canvas and the controller, CloseTop steps the queue
 * and LeaveHome makes room for another entry. Names of presented views gather in shown, and
 * finished queues are counted in queueEnds. The time of the last promotion and its loop counter
 * outlive a visit, so a test that enters again resets them or relies on them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "account/modules/NetNoticeModule.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "data/store/DataFlager.h"
#include "data/store/PlayerData.h"
#include "data/tables/TableReader.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "engine/core/WorldLocal.h"
#include "engine/resources/Resources.h"
#include "framework/core/BaseAppController.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/STool.h"
#include "framework/ui/BaseView.h"
#include "framework/ui/BaseViewControlCenter.h"
#include "lobby/home/HomeSceneController.h"
#include "tests/account/AlertProbe.h"
#include "tests/support/TempDir.h"

namespace game {
namespace {

using JsonValue = PlayerData::JsonValue;

const std::string kLongAgo = "2020-01-01 00:00:00";

// A stamp from today marks a daily item as already taken, where kLongAgo makes it due. The
// fraction of a second is floored away before the time becomes text.
std::string Today() {
    return STool::ToMysqlTimeStr(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

// What the home scene should find due, as the player document says it.
struct Due {
    bool notice = false;
    bool signIn = false;
    int newPlayerGiftNum = 7;  // 7: all taken
    bool newPlayerGiftDay = false;
    int cubeCards = 0;
    bool cubeCardDay = false;
    std::vector<int> tanks;  // owned
};

// The home scene's controller with its flat canvas (resting on an empty
// default view), every pop-up and promotion as a plain view, the shipped
// tables and a player whose document the test gives. Every presentation of
// a pop-up is recorded by name.
class HomeSceneTest : public ::testing::Test {
protected:
    // The data path is set before the store is reloaded, and the resource root before the tables
    // are read, because each of those reads depends on the place named just before it. The
    // presentation callback looks at rest when it runs, so it can subscribe before EnterHome has
    // made that view.
    void SetUp() override {
        engine::Application::SetPersistentDataPath(dataDir.path().string());
        engine::PlayerPrefs::Reload();  // this device's store, not an earlier test's
        engine::Resources::SetRoot(GAME_RESOURCE_ROOT);
        TableReader::InitAllTable();
        presentedSub = BaseView::onViewPresentedCallBack().Subscribe([this](BaseView& v, bool present) {
            if (present && &v != rest) shown.push_back(v.entity().name());
        });
        finishedSub = HomeSceneController::onWaitViewQueueFinished().Subscribe([this] { ++queueEnds; });
    }
    void TearDown() override {
        NetNoticeModule::NoticeChanged(world) = false;
        NetPlayerLoginModule::TargetNewVersion(world) = 0;
        engine::Application::SetPersistentDataPath("");
    }

    // Each group is JSON text inside the outer object, hence the dump calls. With the defaults of
    // Due nothing is due: the gift number is 7 and the dates are today's. A card pop-up needs both
    // parts, such as cubeCards 2 for a count above zero and cubeCardDay true for an old date.
    void LogIn(const Due& due) {
        NetNoticeModule::NoticeChanged(world) = due.notice;
        JsonValue player{{"id", 7},
                         {"ppw", "p7"},
                         {"time_zone", 0},
                         {"sign_month_date", due.signIn ? kLongAgo : Today()},
                         {"np_gift_num", due.newPlayerGiftNum},
                         {"np_gift_date", due.newPlayerGiftDay ? kLongAgo : Today()},
                         {"month_card_count", due.cubeCards},
                         {"month_card_date", due.cubeCardDay ? kLongAgo : Today()}};
        JsonValue tanks = JsonValue::object();
        for (int t : due.tanks) tanks[std::to_string(t)] = JsonValue{{"tank_id", t}};
        JsonValue content = JsonValue::object();
        content["player"] = player.dump();
        content["tank"] = tanks.dump();
        for (const char* g : {"shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(Store().InitByJsonString(content));
    }
    PlayerData& Store() { return PlayerData::In(world); }

    BaseView* PopUp(const char* name) {
        engine::Entity* e = world.CreateEntity(name);
        e->SetActive(false);
        return e->AddComponent<BaseView>();
    }
    // Builds the scene and runs its first frame.
    void EnterHome() {
        // The controller stays inactive until the canvas and its view fields are filled in, so its
        // start already sees them.
        engine::Entity* e = world.CreateEntity("HomeSceneController");
        e->SetActive(false);
        home = e->AddComponent<HomeSceneController>();
        engine::Entity* flat = world.CreateEntity("Canvas2D");
        flat->SetActive(false);
        canvas = flat->AddComponent<BaseViewControlCenter>();
        rest = PopUp("Rest");
        canvas->currentView = rest;
        home->canvas2D = canvas;
        home->noticeView = PopUp("Notice");
        home->dailyGiftView = PopUp("DailyGift");
        home->newPlayerGiftView = PopUp("NewPlayerGift");
        home->cubeCardView = PopUp("CubeCard");
        home->aegisTankPromotionView = PopUp("AegisPromotion");
        home->puppetTankPromotionView = PopUp("PuppetPromotion");
        home->cubeCardPromotionView = PopUp("CubeCardPromotion");
        home->noAdsPromotionView = PopUp("NoAdsPromotion");
        home->armadaTankPromotionView = PopUp("ArmadaPromotion");
        home->spaceTankPromotionView = PopUp("SpacePromotion");
        home->fireTankPromotionView = PopUp("FirePromotion");
        home->gatherTankPromotionView = PopUp("GatherPromotion");
        home->t100TankPromotionView = PopUp("T100Promotion");
        // The canvas presents its resting view first, as the scene's canvas
        // is up before the controller starts.
        flat->SetActive(true);
        world.AdvanceFrames(1);
        e->SetActive(true);
        world.AdvanceFrames(1);
    }
    // Closes the pop-up on screen as its back button does.
    void CloseTop() {
        // Two frames give the closing view and the next queued one time to change places. An extra
        // call on an empty queue adds nothing to shown, because rest is not recorded.
        canvas->Back(false);
        world.AdvanceFrames(2);
    }
    // The pop-up entities stay behind in the world. The records are cleared last, so anything
    // noted during the destruction is dropped too.
    void LeaveHome() {
        world.DestroyImmediate(&home->entity());
        world.DestroyImmediate(&canvas->entity());
        shown.clear();
        queueEnds = 0;
    }

    testsupport::TempDir dataDir;
    engine::World world;
    HomeSceneController* home = nullptr;
    BaseViewControlCenter* canvas = nullptr;
    BaseView* rest = nullptr;
    std::vector<std::string> shown;
    int queueEnds = 0;
    engine::Subscription presentedSub, finishedSub;
};

// A player who owns these has no tank promotion left but Aegis, which keeps the rotation short
// enough to predict.
const std::vector<int> kEveryTankButAegis = {2001, 2002, 2004, 2005, 2006, 1100};

TEST_F(HomeSceneTest, DuePopUpsComeOneAfterAnotherAndCrowdOutThePromotion) {
    LogIn({.notice = true,
           .signIn = true,
           .newPlayerGiftNum = 3,
           .newPlayerGiftDay = true,
           .cubeCards = 2,
           .cubeCardDay = true,
           .tanks = {}});
    EnterHome();
    EXPECT_EQ(shown, std::vector<std::string>{"Notice"});
    for (const char* next : {"DailyGift", "NewPlayerGift", "CubeCard"}) {
        SCOPED_TRACE(next);
        const size_t before = shown.size();
        world.AdvanceSeconds(1);
        EXPECT_EQ(shown.size(), before) << "nothing moves while one is open";
        CloseTop();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), next);
    }
    // CubeCard is still open here; the queue counts as finished only when its last view has
    // closed.
    EXPECT_EQ(queueEnds, 0);
    CloseTop();
    EXPECT_EQ(shown, (std::vector<std::string>{"Notice", "DailyGift", "NewPlayerGift", "CubeCard"}));
    EXPECT_EQ(queueEnds, 1);
    EXPECT_FALSE(NetNoticeModule::NoticeChanged(world)) << "the notice is consumed";
}

TEST_F(HomeSceneTest, WhatIsDueAndWhichPromotionFollows) {
    // Owning those tanks leaves Aegis, cube card and no-ads, in that order, so loop 7 gives 7 mod
    // 3 = 1, the cube card. With a cube card already held, its promotion drops out and two remain:
    // loop 9 gives 9 mod 2 = 1, no-ads, and loop 0 gives Aegis.
    struct Case {
        const char* name;
        Due due;
        int loop;
        std::vector<std::string> shown;
    } cases[] = {
        {"the rotation picks index loop mod 3", {.tanks = kEveryTankButAegis}, 7, {"CubeCardPromotion"}},
        {"one pop-up lets one promotion follow",
         {.notice = true, .tanks = kEveryTankButAegis},
         6,
         {"Notice", "AegisPromotion"}},
        {"a new-player gift from the seventh is never due",
         {.newPlayerGiftNum = 7, .newPlayerGiftDay = true, .cubeCards = 1, .tanks = kEveryTankButAegis},
         9,
         {"NoAdsPromotion"}},
        {"a sixth gift is due",
         {.newPlayerGiftNum = 6, .newPlayerGiftDay = true, .cubeCards = 1, .tanks = kEveryTankButAegis},
         0,
         {"NewPlayerGift", "AegisPromotion"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty time lies far back, so the promotion shown in the previous case does not hold
        // this one's back.
        HomeSceneController::lastShowAegisProTime() = {};
        HomeSceneController::SetPromotionLoop(c.loop);
        LogIn(c.due);
        EnterHome();
        // Four closings are more than any case needs, so a pop-up that should not have been queued
        // would turn up in the list.
        for (int i = 0; i < 4; ++i) CloseTop();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(LocalDBCtrl::GetInt("promotionLoop"), c.loop + 1);
        LeaveHome();
    }
}

TEST_F(HomeSceneTest, APromotionWaitsTwelveMinutesAndStopsWhenTheDontShowFlagIsSet) {
    LogIn({.tanks = kEveryTankButAegis});
    EnterHome();
    EXPECT_EQ(shown.size(), 1u);
    LeaveHome();

    EnterHome();
    EXPECT_TRUE(shown.empty()) << "again within twelve minutes";
    LeaveHome();

    // Moving the time back 13 minutes ends the twelve-minute wait, so only the flag can be what
    // keeps the promotion away.
    HomeSceneController::lastShowAegisProTime() -= std::chrono::minutes(13);
    LocalDBCtrl::SetBool("DontShowPromotion", true);
    EnterHome();
    EXPECT_TRUE(shown.empty());
}

TEST_F(HomeSceneTest, ACubeCardThatArrivesWhileHomeIsQueuedOnce) {
    LogIn({.tanks = kEveryTankButAegis});
    HomeSceneController::lastShowAegisProTime() = LocalNow();  // no promotion now
    EnterHome();
    BaseView* top = PopUp("SomethingOpen");
    canvas->ShowTargetView(top, false);
    shown.clear();

    // The first change makes a card due; the second brings only a new count, and the minute's
    // check follows within the 61 s. These three chances to queue the pop-up must still give one
    // entry.
    ASSERT_TRUE(Store().ReceiveChangeJdata({{"month_card_count", 1}, {"month_card_date", kLongAgo}}));
    ASSERT_TRUE(Store().ReceiveChangeJdata({{"month_card_count", 2}}));
    world.AdvanceSeconds(61);  // the minute's re-check too
    EXPECT_TRUE(shown.empty()) << "waits for the open view";
    CloseTop();
    EXPECT_EQ(shown, std::vector<std::string>{"CubeCard"});
    CloseTop();
    EXPECT_EQ(shown, std::vector<std::string>{"CubeCard"});
}

TEST_F(HomeSceneTest, TheNewVersionAlertComesAtMostEveryTenMinutes) {
    test::AlertProbe alert;
    LogIn({.tanks = kEveryTankButAegis});
    NetPlayerLoginModule::TargetNewVersion(world) = BaseAppController::CurrentIntVersion() + 1;
    EnterHome();
    EXPECT_EQ(alert.Text(), "你好坦克手！目前检测到新版本：" +
                                std::to_string(NetPlayerLoginModule::TargetNewVersion(world)) +
                                "，新增内容、修复bug、提高用户体验。快去下载新版本吧！");
    alert.Close();
    world.AdvanceSeconds(599);
    home->CheckNewVersionAndShowAlert();
    EXPECT_FALSE(alert.Shown());
    // 599 + 2 = 601 s since the first alert, just past the ten minutes of 600 s.
    world.AdvanceSeconds(2);
    home->CheckNewVersionAndShowAlert();
    EXPECT_TRUE(alert.Shown());
}

TEST_F(HomeSceneTest, TheDontShowAgainButtonAppearsFromTheThirteenthPromotion) {
    engine::Entity* e = world.CreateEntity("Promotion");
    e->SetActive(false);
    auto* promotion = e->AddComponent<PromotionView>();
    promotion->dontShowAnyMoreButton = world.CreateEntity("DontShowAgain");
    std::vector<int> withButton;
    // The button's entity starts active, so the view has to hide it from the first presentation
    // on, or 1 would be in the list.
    for (int n = 1; n <= 14; ++n) {
        promotion->PresentView(true);
        if (promotion->dontShowAnyMoreButton->activeSelf()) withButton.push_back(n);
        promotion->PresentView(false);
    }
    EXPECT_EQ(withButton, (std::vector<int>{13, 14}));
}

}  // namespace
}  // namespace game

/*
 * Takes the end of a match through its three views: the result rows, the bonus with its
 * advertisement, and the report on another player. Init fills the rows from the list of reports,
 * and the row buttons lead on to the shared alert or to the report view. Messages are recorded by
 * the client network, so a test counts what was sent after advancing a frame. The views are wired
 * by hand, with no templates loaded.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/modules/ADController.h"
#include "account/modules/BaseADModule.h"
#include "account/modules/NetFreeSupplyModule.h"
#include "account/modules/NetFriendsModule.h"
#include "account/modules/NetReportHangUpModule.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "framework/ui/Localization.h"
#include "framework/ui/TAlpha.h"
#include "lobby/battle/GameBonusViewController.h"
#include "lobby/battle/GameReportViewController.h"
#include "lobby/battle/PVPResultViewController.h"
#include "match/game/NetGameController.h"
#include "tests/account/AlertProbe.h"
#include "tests/account/ClientNetworkFixture.h"
#include "wire/connection/TNetworkManager.h"
#include "wire/net/Msg.h"

namespace game {
namespace {

using JsonValue = PlayerData::JsonValue;
// The id in the player record; a report with this id is the local player's own row.
constexpr int kLocalId = 7;

// A provider the test sets ready or not; each playback ends as the test says.
class ScriptedAds final : public BaseADModule {
public:
    bool ready = false;
    int shown = 0;
    void InitAD() override {}
    bool IfAdReady(ADType) override { return ready; }
    // Only counts the playback. The test reports its end itself, through ADController.
    bool ShowAD(ADType) override {
        ++shown;
        return true;
    }
    bool EnableAdsCtrl() const override { return true; }
};

// The result, bonus and report views as their templates build them (six
// rows, each with its texts, marks, tween and buttons), over a recording
// client network with the friends, report and free-supply modules.
class PVPResultViewTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        alert = std::make_unique<test::AlertProbe>();
        Localization::SetLanguage("English");
        // The modules are added before Start, so they are present when the client network starts.
        modules->AddComponent<NetFriendsModule>();
        modules->AddComponent<NetReportHangUpModule>();
        modules->AddComponent<NetFreeSupplyModule>();
        Start();
        TNetworkManager::Logined() = true;
        // The player begins as one who still sees advertisements.
        LoadPlayer(false);
        BuildViews();
        world.AdvanceFrames(1);
    }
    void TearDown() override {
        // The time scale and the login flag are static, so they are put back for the tests that
        // follow.
        engine::Time::SetTimeScale(1);
        TNetworkManager::Logined() = false;
        ClientNetworkTest::TearDown();
    }

    // Can be called again in the middle of a test to replace the record, for instance to turn
    // advertisements off.
    void LoadPlayer(bool removeAd) {
        JsonValue content = JsonValue::object();
        content["player"] = JsonValue{{"id", kLocalId}, {"nickname", "me"}, {"remove_ad", removeAd}}.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::In(world).InitByJsonString(content));
    }
    engine::Text* TextAt(const char* name, engine::Entity* parent) {
        return world.CreateEntity(name, &parent->transform())->AddComponent<engine::Text>();
    }
    engine::Entity* ButtonAt(const char* name, engine::Entity* parent) {
        engine::Entity* e = world.CreateEntity(name, &parent->transform());
        e->AddComponent<engine::Button>();
        return e;
    }
    void BuildViews() {
        engine::Entity* resultRoot = world.CreateEntity("PVPResultView");
        // Inactive while its fields are assigned, so that no component starts with a missing one.
        resultRoot->SetActive(false);
        result = resultRoot->AddComponent<PVPResultViewController>();
        resultRoot->AddComponent<TAlpha>();
        result->playerNameText = TextAt("Name", resultRoot);
        result->winFailedText = TextAt("Outcome", resultRoot);
        result->teamAScoreTxt = TextAt("A", resultRoot);
        result->teamBScoreTxt = TextAt("B", resultRoot);
        engine::Entity* rows = world.CreateEntity("Rows", &resultRoot->transform());
        result->bRoot = rows->AddComponent<engine::RectTransform>();
        for (int i = 0; i < 6; ++i) {
            engine::Entity* e = world.CreateEntity("Row" + std::to_string(i), &rows->transform());
            e->SetActive(false);
            e->AddComponent<engine::RectTransform>()->SetAnchoredPosition({0, -50.0f * i});
            auto* cell = e->AddComponent<GameResultUICell>();
            // The index equals the row's place in the cells list, which is how Row finds it.
            cell->cellIndex = i;
            cell->bg = e->AddComponent<engine::Image>();
            cell->nickName = TextAt("Nick", e);
            cell->tankType = TextAt("Tank", e);
            cell->score = TextAt("Score", e);
            cell->mvpSymbol = world.CreateEntity("Mvp", &e->transform());
            cell->selfLine = world.CreateEntity("Self", &e->transform())->AddComponent<engine::Image>();
            cell->tuiPosition = e->AddComponent<TUIPosition>();
            cell->addFriendButton = ButtonAt("AddFriend", e);
            cell->reportHangUpButton = ButtonAt("Report", e);
            result->cells.emplace_back(cell);
        }
        engine::Entity* cont = world.CreateEntity("Continue", &resultRoot->transform());
        // Hidden from the start, as the result view shows it only after its wait.
        cont->SetActive(false);
        cont->AddComponent<TAlpha>();
        result->continueButton = cont->AddComponent<TController>();
        // Switched on once with every field assigned, so its components wake, and off again, so
        // the view stays hidden until a test presents it.
        resultRoot->SetActive(true);
        resultRoot->SetActive(false);

        engine::Entity* bonusRoot = world.CreateEntity("GameBonusView");
        bonusRoot->AddComponent<TAlpha>();
        bonus = bonusRoot->AddComponent<GameBonusViewController>();
        bonus->coinsText = TextAt("Coins", bonusRoot);
        bonus->expText = TextAt("Exp", bonusRoot);
        bonus->honorText = TextAt("Honor", bonusRoot);
        bonus->adBonuseButton = ButtonAt("AdBonus", bonusRoot);

        engine::Entity* reportRoot = world.CreateEntity("GameReportView");
        reportRoot->AddComponent<TAlpha>();
        report = reportRoot->AddComponent<GameReportViewController>();
        report->targetNickName = TextAt("Nick", reportRoot);
        report->playerID = TextAt("Id", reportRoot);
        const auto toggle = [&](const char* name) {
            auto* t = world.CreateEntity(name, &reportRoot->transform())->AddComponent<engine::Toggle>();
            // Set off explicitly: a report must begin with nothing chosen.
            t->SetIsOn(false);
            return t;
        };
        report->reportHangeUpToggle = toggle("HangUp");
        report->reportUseScriptToggle = toggle("Script");
        report->reportNegativeToggle = toggle("Negative");
    }

    static NetSimplePVPReport Report(int id, int team, std::string nick = "p") {
        NetSimplePVPReport r;
        r.id = id;
        r.team_id = team;
        r.nickname = std::move(nick);
        r.tank_type = 1;
        // The score is derived from the id, so a row's text tells which report filled it: id 11
        // shows "110".
        r.score = id * 10;
        return r;
    }
    // Adds one for each recorded message with this id, whatever its content.
    int SentCount(uint16_t id) {
        int n = 0;
        for (const auto& m : Sent()) n += m.id == id;
        return n;
    }
    GameResultUICell& Row(int i) { return *result->cells[static_cast<size_t>(i)]; }

    std::unique_ptr<test::AlertProbe> alert;
    PVPResultViewController* result = nullptr;
    GameBonusViewController* bonus = nullptr;
    GameReportViewController* report = nullptr;
};

TEST_F(PVPResultViewTest, TeamsFillTheirOwnThreeRowsInTheOrderReceived) {
    // The teams are mixed on purpose. Team 1 sent 11, 13 and 16, which take rows 0 to 2, and team
    // 2 sent 12, 14 and 15, which take rows 3 to 5. Neither team is sorted by score.
    const std::vector<NetSimplePVPReport> reports = {Report(11, 1), Report(12, 2), Report(13, 1),
                                                     Report(14, 2), Report(15, 2), Report(16, 1)};
    result->Init(GamePlayModeType::TeamFight, 3, 2, reports);
    const int expected[] = {11, 13, 16, 12, 14, 15};
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Row(i).id, expected[i]);
        EXPECT_EQ(Row(i).score->text(), std::to_string(expected[i] * 10));
    }
    // The mode is kept statically by Init, so it can be asked without a view.
    EXPECT_TRUE(PVPResultViewController::isTeamMode());
    EXPECT_EQ(result->teamAScoreTxt->text(), "3");
    EXPECT_EQ(result->teamBScoreTxt->text(), "2");
    EXPECT_FLOAT_EQ(result->bRoot->anchoredPosition().y, -90);
}

TEST_F(PVPResultViewTest, TheMiddleRowsAreSeeThrough) {
    struct Case {
        GamePlayModeType mode;
        std::vector<int> clear;
    };
    // Without teams every second row is clear. With two teams of three it is the middle row of
    // each, 1 and 4.
    const Case cases[] = {{GamePlayModeType::ChaosFight, {1, 3, 5}}, {GamePlayModeType::Occupied, {1, 4}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        // Set again for each case, because the Init before left some rows at 0. A row that is not
        // clear must keep the 0.8 it had.
        for (int i = 0; i < 6; ++i) Row(i).bg->SetColor(engine::Color(1, 1, 1, 0.8f));
        std::vector<NetSimplePVPReport> reports;
        for (int i = 0; i < 6; ++i) reports.push_back(Report(20 + i, i < 3 ? 1 : 2));
        result->Init(c.mode, 0, 0, reports);
        for (int i = 0; i < 6; ++i) {
            const bool clear = std::find(c.clear.begin(), c.clear.end(), i) != c.clear.end();
            EXPECT_FLOAT_EQ(Row(i).bg->color().a, clear ? 0.0f : 0.8f) << "row " << i;
        }
    }
}

TEST_F(PVPResultViewTest, NeitherTheLocalPlayerNorAFriendGetsTheButtons) {
    // The friends are set before Init, which decides on the buttons while it fills the rows.
    NetFriendsModule::friendsEachDataPool(world) = std::vector<FriendEachDataClass>{{31, "pal", 1}};
    result->Init(GamePlayModeType::ChaosFight, 0, 0, {Report(kLocalId, 0), Report(31, 0), Report(32, 0)});
    struct Expect {
        bool self, buttons;
    };
    // In the order of the reports: the local player, a friend and a stranger. Only the stranger
    // can be added or reported.
    const Expect expect[] = {{true, false}, {false, false}, {false, true}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Row(i).isLocalPlayer, expect[i].self);
        EXPECT_EQ(Row(i).selfLine->enabled(), expect[i].self);
        EXPECT_EQ(Row(i).addFriendButton->activeSelf(), expect[i].buttons);
        EXPECT_EQ(Row(i).reportHangUpButton->activeSelf(), expect[i].buttons);
    }
    // The name comes from the local player's report, where it is "p", not from the player record,
    // where it is "me".
    EXPECT_EQ(result->playerNameText->text(), "p");
}

TEST_F(PVPResultViewTest, ContinueShowsAfterFourSecondsOfRealTimeWhateverTheTimeScale) {
    // At half speed, 4.1 real seconds are only about 2 seconds of game time, so a wait in game
    // time would still hide the button at the second check.
    engine::Time::SetTimeScale(0.5f);
    result->Init(GamePlayModeType::ChaosFight, 0, 0, {Report(kLocalId, 0)});
    result->PresentView(true);
    world.AdvanceSeconds(3.9, 0.05);
    EXPECT_FALSE(result->continueButton->entity().activeSelf());
    world.AdvanceSeconds(0.2, 0.05);
    EXPECT_TRUE(result->continueButton->entity().activeSelf());

    // The second that follows gives the change from the result view to the bonus view time to
    // finish.
    result->OnContinueButtonClick();
    world.AdvanceSeconds(1, 0.05);
    EXPECT_TRUE(bonus->entity().activeSelf());
    EXPECT_TRUE(bonus->adBonuseButton->activeSelf());
}

TEST_F(PVPResultViewTest, AReportNeedsExactlyOneChoice) {
    bool outcome = false;
    int calls = 0;
    // The callback writes to locals of this test. It runs once the report is sent, not when a
    // choice is refused.
    report->PresentViewWithPlayerID("x", 42, [&](bool r) {
        outcome = r;
        ++calls;
    });
    report->OnReportOrCancelButton(true);
    EXPECT_EQ(alert->Text(), GameReportViewController::kChooseOne) << "none chosen";
    // Closed before the next attempt, so that the text read afterwards belongs to a new alert.
    alert->Close();
    report->reportHangeUpToggle->SetIsOn(true);
    report->reportNegativeToggle->SetIsOn(true);
    report->OnReportOrCancelButton(true);
    EXPECT_EQ(alert->Text(), GameReportViewController::kChooseOne) << "two chosen";
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(SentCount(Msg::REPORT_USER_HANGE_UP), 0);

    alert->Close();
    // Leaves the negative choice as the only one, which makes the report valid.
    report->reportHangeUpToggle->SetIsOn(false);
    report->OnReportOrCancelButton(true);
    world.AdvanceFrames(1);
    // Counted after a frame, so a message from either refused attempt would show up here as well.
    ASSERT_EQ(SentCount(Msg::REPORT_USER_HANGE_UP), 1);
    EXPECT_NE(Sent().back().text.find("42"), std::string::npos);
    EXPECT_NE(Sent().back().text.find("3"), std::string::npos) << "the negative type";
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(outcome);
    // The choice is cleared after sending, so the next report starts with none.
    EXPECT_FALSE(report->reportNegativeToggle->isOn());
}

TEST_F(PVPResultViewTest, ASentReportHidesTheRowsReportButton) {
    result->Init(GamePlayModeType::ChaosFight, 0, 0, {Report(kLocalId, 0), Report(50, 0)});
    // The row hands its own id to the report view and waits for the outcome. Only a sent report
    // hides the button; a cancel leaves it, and the view can be opened again.
    Row(1).OnReportButtonClick();
    EXPECT_EQ(report->playerID->text(), "50");
    report->OnReportOrCancelButton(false);
    EXPECT_TRUE(Row(1).reportHangUpButton->activeSelf()) << "a cancel keeps it";
    Row(1).OnReportButtonClick();
    report->reportUseScriptToggle->SetIsOn(true);
    report->OnReportOrCancelButton(true);
    EXPECT_FALSE(Row(1).reportHangUpButton->activeSelf());
}

TEST_F(PVPResultViewTest, ABonusWithoutAnAdReadyExplainsAndAPlayerWithoutAdsGetsItAtOnce) {
    // No provider has been placed in this world, so no advertisement can be ready.
    bonus->PlayADForBonus();
    EXPECT_EQ(alert->Text(), GameBonusViewController::kNoAdReady);
    alert->Close();
    world.AdvanceFrames(1);
    EXPECT_EQ(SentCount(Msg::FREESUPPLY_PVP_AD_BONUS), 0);

    // With the advertisements removed, the same call asks for the bonus directly, without a
    // provider and without a confirmation.
    LoadPlayer(true);
    bonus->PlayADForBonus();
    world.AdvanceFrames(1);
    EXPECT_EQ(SentCount(Msg::FREESUPPLY_PVP_AD_BONUS), 1);
    EXPECT_FALSE(alert->Shown()) << "no query";
}

TEST_F(PVPResultViewTest, AWatchedAdvertisementEarnsTheBonus) {
    engine::Entity* e = world.CreateEntity("Ads");
    // The provider is made ready before it becomes active, so it is never seen in between.
    e->SetActive(false);
    auto* ads = e->AddComponent<ScriptedAds>();
    ads->ready = true;
    e->SetActive(true);
    bonus->PlayADForBonus();
    ASSERT_TRUE(alert->Shown());
    // The playback starts only once the player agrees. The button is hidden from then on, so one
    // match does not offer the bonus again.
    alert->Confirm();
    EXPECT_EQ(ads->shown, 1);
    EXPECT_FALSE(bonus->adBonuseButton->activeSelf());
    // Ends the playback as watched to the end, which is what sends the request for the bonus.
    ADController::OnAdFnished(world, ADType::RewardedVedio, true);
    world.AdvanceFrames(1);
    EXPECT_EQ(SentCount(Msg::FREESUPPLY_PVP_AD_BONUS), 1);
    EXPECT_TRUE(bonus->rewardAdPlayed);
}

TEST_F(PVPResultViewTest, AListWithoutTheLocalPlayerFillsTheRowsOnly) {
    // A marker text: if Init wrote to the bonus view without a local report, it would be gone.
    bonus->coinsText->SetText("before");
    // Neither id is the local player's, so there is no name or outcome to show, yet both rows must
    // still be filled.
    result->Init(GamePlayModeType::ChaosFight, 0, 0, {Report(61, 0), Report(62, 0)});
    EXPECT_EQ(result->playerNameText->text(), "");
    EXPECT_EQ(result->winFailedText->text(), "");
    EXPECT_EQ(bonus->coinsText->text(), "before");
    EXPECT_EQ(Row(0).id, 61);
    EXPECT_EQ(Row(1).id, 62);
}

TEST_F(PVPResultViewTest, MarkupInANicknameShowsLiterally) {
    const std::string nick = "<color=red>boss</color>";
    // The local player's own report comes first, so the marked-up name lands in row 1, which has
    // the buttons.
    result->Init(GamePlayModeType::ChaosFight, 0, 0, {Report(kLocalId, 0), Report(70, 0, nick)});
    EXPECT_EQ(Row(1).nickName->text(), nick);
    EXPECT_FALSE(Row(1).nickName->supportRichText());
    Row(1).OnAddFriendButtonClick();
    // The row shows the name unchanged with rich text turned off, while the alert must not contain
    // the whole tag. The readable part of the name still has to appear there.
    EXPECT_EQ(alert->Text().find("<color=red>"), std::string::npos) << "the tag is broken in the shared alert";
    EXPECT_NE(alert->Text().find("boss"), std::string::npos);
    // The request is sent only after the confirmation, and the button is hidden afterwards.
    alert->Confirm();
    world.AdvanceFrames(1);
    EXPECT_EQ(SentCount(Msg::FRIENDS_REQUEST_ADD), 1);
    alert->Close();
    EXPECT_FALSE(Row(1).addFriendButton->activeSelf());

    // The report view gets the name unchanged too, and so needs rich text turned off on its own
    // text.
    Row(1).OnReportButtonClick();
    EXPECT_EQ(report->targetNickName->text(), nick);
    EXPECT_FALSE(report->targetNickName->supportRichText());
}

}  // namespace
}  // namespace game

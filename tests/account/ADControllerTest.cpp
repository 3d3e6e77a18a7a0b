/*
 * Checks how the static ad facade picks a provider, keeps the result callback and prepares
 * providers at login. Each test gets a fresh world; scripted providers log their calls into one
 * shared list, so the order across providers can be compared. A request enters through ShowAD and
 * its result returns through OnAdFnished, which runs the callback kept since the request. The last
 * test swaps in the desktop provider, whose playbacks are ended through the DesktopAds host.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "account/modules/ADController.h"
#include "account/modules/BaseADModule.h"
#include "wire/dispatch/JsonValue.h"
#include "account/modules/DesktopADModule.h"
#include "data/store/PlayerData.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "framework/core/BaseAppController.h"
#include "host/DesktopAds.h"
#include "tests/account/AccountTestSupport.h"

namespace game {
namespace {

// A provider the test sets ready or not; it notes what it was asked.
class ScriptedADModule final : public BaseADModule {
public:
    bool ready = false;
    bool inBuild = true;
    // Points at the fixture's list. It must be set before InitAD or ShowAD runs, as both write
    // through it without a check.
    std::vector<std::string>* calls = nullptr;
    std::string name;

    void InitAD() override { calls->push_back(name + ".InitAD"); }
    bool IfAdReady(ADType) override { return ready; }
    bool ShowAD(ADType) override {
        calls->push_back(name + ".ShowAD");
        return true;
    }
    bool EnableAdsCtrl() const override { return inBuild; }
};

class ADControllerTest : public ::testing::Test {
protected:
    void SetUp() override { host = world.CreateEntity("Ads"); }

    ScriptedADModule* AddModule(const std::string& name, bool ready, bool enabled = true) {
        engine::Entity* e = world.CreateEntity(name);
        // The entity stays inactive until the fields are filled in, so the module wakes with its
        // final inBuild value and a usable calls pointer instead of the defaults true and null.
        e->SetActive(false);
        auto* m = e->AddComponent<ScriptedADModule>();
        m->ready = ready;
        m->inBuild = enabled;
        m->calls = &calls;
        m->name = name;
        e->SetActive(true);
        return m;
    }
    void LoadPlayer(bool removeAd) {
        JsonValue content = JsonValue::object();
        // The player travels as JSON text inside the JSON document, hence the dump(); the other
        // groups are given as the text of empty objects.
        content["player"] = JsonValue{{"id", 1}, {"remove_ad", removeAd}}.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        // A failed ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(content));
    }

    test::LogCapture logs;
    engine::World world;
    engine::Entity* host = nullptr;
    std::vector<std::string> calls;
    std::vector<std::pair<ADType, bool>> finished;
};

TEST_F(ADControllerTest, WithoutAModuleNothingIsReadyAndNothingShows) {
    EXPECT_FALSE(ADController::IfAdReady(world, ADType::RewardedVedio));
    EXPECT_FALSE(
        ADController::ShowAD(world, ADType::RewardedVedio, [&](ADType t, bool s) { finished.emplace_back(t, s); }));
    EXPECT_TRUE(calls.empty());
    // ShowAD returned false, yet it kept the callback: this finish report still delivers it, which
    // gives the single entry counted below.
    ADController::OnAdFnished(world, ADType::RewardedVedio, true);
    EXPECT_EQ(finished.size(), 1u) << "the callback stayed pending";
}

TEST_F(ADControllerTest, TheFirstReadyModuleInRegistrationOrderShows) {
    AddModule("A", false);
    AddModule("B", true);
    AddModule("C", true);
    EXPECT_TRUE(ADController::IfAdReady(world, ADType::Interstitial));
    EXPECT_TRUE(ADController::ShowAD(world, ADType::Interstitial));
    // A is passed over as not ready, and C is not asked although it is ready, because B registered
    // before it.
    EXPECT_EQ(calls, (std::vector<std::string>{"B.ShowAD"}));
}

TEST_F(ADControllerTest, OfTwoOverlappingRequestsOnlyTheSecondCallbackRunsOnce) {
    AddModule("A", true);
    std::vector<std::string> got;
    ADController::ShowAD(world, ADType::RewardedVedio,
                         [&](ADType, bool s) { got.push_back(std::string("first ") + (s ? "1" : "0")); });
    ADController::ShowAD(world, ADType::RewardedVedio,
                         [&](ADType, bool s) { got.push_back(std::string("second ") + (s ? "1" : "0")); });
    // The second request has replaced the first one's callback. This report uses it up, so the
    // next one, with false, finds nothing to run and the list stays at "second 1".
    ADController::OnAdFnished(world, ADType::RewardedVedio, true);
    ADController::OnAdFnished(world, ADType::RewardedVedio, false);
    EXPECT_EQ(got, (std::vector<std::string>{"second 1"}));
}

TEST_F(ADControllerTest, AModuleOffInThisBuildDisablesItselfAndRegistersNothing) {
    // The module reports itself ready, so only inBuild being false can keep it out of the
    // registered list.
    ScriptedADModule* off = AddModule("Off", true, false);
    EXPECT_FALSE(off->enabled());
    EXPECT_TRUE(ADController::adControllers(world).empty());
    EXPECT_FALSE(ADController::IfAdReady(world, ADType::RewardedVedio));
}

TEST_F(ADControllerTest, ModulesArePreparedAtEveryLoginUnlessAdsAreRemoved) {
    AddModule("A", true);
    LoadPlayer(false);
    BaseAppController::onLogin().Invoke();
    LoadPlayer(true);
    EXPECT_TRUE(ADController::ADsRemoved(world));
    BaseAppController::onLogin().Invoke();
    LoadPlayer(false);
    BaseAppController::onLogin().Invoke();
    // Three logins give two entries: the first and third find remove_ad false and call InitAD, the
    // second finds it true and skips it.
    EXPECT_EQ(calls, (std::vector<std::string>{"A.InitAD", "A.InitAD"}));
}

TEST_F(ADControllerTest, TheDesktopProviderReportsEachPlaybackOnceToTheFacade) {
    // The host is switched off while components are added, so finishAutomatically is already false
    // when the desktop module wakes.
    host->SetActive(false);
    host->AddComponent<ADController>();
    host->AddComponent<DesktopADModule>()->finishAutomatically = false;
    host->SetActive(true);
    host::DesktopAds& ads = host::DesktopAds::Current();
    ASSERT_TRUE(
        ADController::ShowAD(world, ADType::RewardedVedio, [&](ADType t, bool s) { finished.emplace_back(t, s); }));
    // With automatic finishing off, the first playback stays open until Fail, so a second show in
    // between is refused.
    EXPECT_FALSE(ADController::ShowAD(world, ADType::RewardedVedio)) << "one playback at a time";
    ads.Fail();
    // The second Fail has no open playback to end and must not add a second result.
    ads.Fail();
    EXPECT_EQ(finished, (std::vector<std::pair<ADType, bool>>{{ADType::RewardedVedio, false}}));

    ads.FinishAutomatically(true);
    ASSERT_TRUE(
        ADController::ShowAD(world, ADType::RewardedVedio, [&](ADType t, bool s) { finished.emplace_back(t, s); }));
    EXPECT_EQ(finished.size(), 1u) << "never inside the show";
    // The automatic result comes with the next frame, so a caller of ShowAD never sees its
    // callback run before the call returns.
    world.AdvanceFrames(1);
    EXPECT_EQ(finished.back(), (std::pair<ADType, bool>{ADType::RewardedVedio, true}));
    EXPECT_EQ(ads.ShowCount(), 2);
    // The host also logs refused shows: entries 0 and 2 started, entry 1 is the overlapping one,
    // while ShowCount holds only the two that started.
    ASSERT_EQ(ads.calls().size(), 3u);
    EXPECT_FALSE(ads.calls()[1].started);

    // Readiness is kept per ad type, so unloading one leaves the other ready.
    ads.SetLoaded(static_cast<int>(ADType::RewardedVedio), false);
    EXPECT_FALSE(ADController::IfAdReady(world, ADType::RewardedVedio));
    EXPECT_TRUE(ADController::IfAdReady(world, ADType::Interstitial));
}

}  // namespace
}  // namespace game

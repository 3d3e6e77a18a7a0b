/*
 * Drives the daily refresh check through a replaced present time and a stepped world, and counts
 * the DAILY_REFRESH messages that go out. LogIn loads a player document and raises the login
 * event; Advance then moves the clock and the frames together, so the controller meets its
 * one-minute wait and the change of date in step. The clock slot is static, which is why the
 * fixture puts the real clock back when a test ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "wire/connection/TNetworkManager.h"
#include "account/modules/DailyRefreshController.h"
#include "account/modules/NetPlayerLoginModule.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "framework/tools/STool.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

// The controller beside a login module whose sends are recorded, the
// present time set by the test.
class DailyRefreshTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        modules->AddComponent<NetPlayerLoginModule>();
        controller = root->AddComponent<DailyRefreshController>();
        Start();
        // The lambda holds a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed. A time of 15:59:30.900 is read as 15:59:30.
        DailyRefreshController::utcNow() = [this] { return std::chrono::floor<std::chrono::seconds>(now); };
    }
    void TearDown() override {
        DailyRefreshController::utcNow() = [] { return STool::UtcNow(); };
        ClientNetworkTest::TearDown();
    }

    // Loads a player whose last refresh and zone are these, and logs in.
    void LogIn(const std::string& refreshDate, int timeZone) {
        JsonValue content = JsonValue::object();
        content["player"] =
            JsonValue{{"id", 1}, {"ppw", "p"}, {"daily_refresh_date", refreshDate}, {"time_zone", timeZone}}.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(content));
        // The flag is set before the event, so a listener that asks for the login state finds it
        // true.
        TNetworkManager::Logined() = true;
        TNetworkManager::onLogin().Invoke();
    }
    int Refreshes() {
        int n = 0;
        for (const auto& m : Sent()) n += m.id == Msg::DAILY_REFRESH;
        return n;
    }
    // Steps the clock, the present moving with it.
    void Advance(double seconds) {
        // Adding a half before the cast rounds to whole frames of 0.1 s: 59.5 gives 595.5 and so
        // 595 frames.
        const int frames = static_cast<int>(seconds * 10 + 0.5);
        for (int i = 0; i < frames; ++i) {
            now += std::chrono::milliseconds(100);
            world.AdvanceFrames(1, 0.1);
        }
    }

    DailyRefreshController* controller = nullptr;
    // Every clock reading is taken as whole seconds by the day test.
    std::chrono::sys_time<std::chrono::milliseconds> now = STool::ToDateTime("2026-03-10 15:59:30");
};

TEST_F(DailyRefreshTest, NothingIsCheckedBeforeTheFirstLogin) {
    Advance(130);
    EXPECT_EQ(Refreshes(), 0);
}

TEST_F(DailyRefreshTest, ARefreshDateInAnEarlierMonthSendsOnTheFirstFrameAfterLogin) {
    Advance(5);
    // The 27th is a higher day number than the 10th, so comparing day numbers alone would miss
    // that the date has passed.
    LogIn("2026-02-27 10:00:00", 8);
    world.AdvanceFrames(1, 0.1);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].id, Msg::DAILY_REFRESH);
    EXPECT_EQ(Sent()[0].text, "") << "the id alone";
    Advance(59.5);
    EXPECT_EQ(Refreshes(), 1);
    Advance(1);
    EXPECT_EQ(Refreshes(), 2) << "a server that did not move the date is asked again a minute later";
}

TEST_F(DailyRefreshTest, TheDayTurnsAtThePlayersMidnight) {
    // 15:59:30 UTC is 23:59:30 at UTC+8; the refresh was earlier that day.
    LogIn("2026-03-10 01:00:00", 8);
    world.AdvanceFrames(1, 0.1);
    EXPECT_EQ(Refreshes(), 0) << "the first check finds the same day";
    // Local midnight passes 30 s into these 59, yet the minute since the first check is not over,
    // so nothing goes out before the next step.
    Advance(59);
    EXPECT_EQ(Refreshes(), 0);
    Advance(2);
    EXPECT_EQ(Refreshes(), 1) << "the check at 00:00:30 of the next day sends";
}

TEST_F(DailyRefreshTest, ChecksRunOnUnscaledTimeAndSkipWhileLoggedOut) {
    world.time().timeScale = 0;
    LogIn("2026-01-01 00:00:00", 0);
    world.AdvanceFrames(1, 0.1);
    EXPECT_EQ(Refreshes(), 1) << "a paused game still checks";

    TNetworkManager::Logined() = false;
    // The check due at 60 s falls in this stretch and passes without a send; the one after it
    // comes about 120 s after the first, which the last 60 s reach.
    Advance(61);
    EXPECT_EQ(Refreshes(), 1) << "nothing to do while not logged in";
    TNetworkManager::Logined() = true;
    TNetworkManager::onLogin().Invoke();
    world.AdvanceFrames(1, 0.1);
    EXPECT_EQ(Refreshes(), 1) << "the cycle runs on: no check straight after the new login";
    Advance(60);
    EXPECT_EQ(Refreshes(), 2);
}

}  // namespace
}  // namespace game

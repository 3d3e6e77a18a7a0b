/*
 * Follows a logged exception to its two outcomes: a request to quit the application after a long
 * enough run of frames, and a report to the server when the player record permits one. It also
 * covers the server message that shows or hides the debug panel. Most tests put the collector and
 * the network module on a simulated network and step frames by hand, so the gap between two
 * exceptions is exact. The last test repeats reporting and panel switching between a device and a
 * server, where results arrive only while both are pumped.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "account/modules/ExceptionCollectorController.h"
#include "account/modules/NetExceptionCollectorModule.h"
#include "wire/net/Msg.h"
#include "data/store/PlayerData.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "engine/core/Debug.h"
#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "framework/core/LocalDBCtrl.h"
#include "framework/tools/DevelopmentSettings.h"
#include "framework/ui/DebugLogger.h"
#include "tests/account/ClientNetworkFixture.h"
#include "tests/account/ServerAndDeviceFixture.h"
#include "account/local/LocalExceptionService.h"
#include "wire/net/BaseConn.h"

namespace game {
namespace {

// Development settings go back to the defaults however the test ends.
struct SettingsReset {
    ~SettingsReset() { DevelopmentSettings::Reset(); }
};

// The exception module on a client network object that records its sends,
// and the collector beside it on the manual clock.
class ExceptionCollectorTest : public test::ClientNetworkTest {
protected:
    // Preferences and the quit request are reached through static calls, so both are put into a
    // known state before the components exist. The two components have to be added before Start.
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        engine::Application::ClearQuitRequest();
        module = modules->AddComponent<NetExceptionCollectorModule>();
        collector = root->AddComponent<ExceptionCollectorController>();
        Start();
        world.AdvanceFrames(1);
    }
    // The quit request would otherwise outlive the fixture and be seen by the next test.
    void TearDown() override {
        engine::Application::ClearQuitRequest();
        ClientNetworkTest::TearDown();
    }

    // Each section of the content is JSON held as a string, which is why the player object is
    // dumped instead of nested. A failed assertion here leaves only this helper, and the calling
    // test goes on.
    void LoadPlayer(bool allowCollect) {
        JsonValue content = JsonValue::object();
        content["player"] = JsonValue{{"id", 1}, {"ppw", "p"}, {"allow_excep_collect", allowCollect}}.dump();
        for (const char* g : {"tank", "shell", "friend", "task", "task_record"}) content[g] = "{}";
        ASSERT_TRUE(PlayerData::Singleton().InitByJsonString(content));
    }
    // Steps to that frame number, counted from the first frame after start.
    void ToFrame(int frame) {
        while (engine::Time::frameCount() < base + frame) world.AdvanceFrames(1);
    }
    // Picks the exception reports out of the recorded sends, in sending order, and unwraps the
    // text from argument "0".
    std::vector<std::string> Reports() {
        std::vector<std::string> out;
        for (const auto& m : Sent())
            if (m.id == Msg::EXCEP_SEND) out.push_back(JsonValue::parse(m.text).at("0").get<std::string>());
        return out;
    }

    NetExceptionCollectorModule* module = nullptr;
    ExceptionCollectorController* collector = nullptr;
    // Read when the fixture is constructed, before SetUp runs. A test that wants to count from a
    // later point assigns it again.
    int base = engine::Time::frameCount();
};

// The run grows by one when an exception comes in the frame right after the last one, stays as it
// is within the same frame, and restarts after a gap. In the second case 100 and 101 are dropped
// at 103, and 103 to 108 make six. In the third the repeats of 101 and 104 add nothing, so the
// sixth step is still 105.
TEST_F(ExceptionCollectorTest, ExceptionsInSixConsecutiveFramesQuitTheApp) {
    struct Case {
        const char* name;
        std::vector<int> frames;  // one exception each; a repeated frame throws twice in it
        int quitAt;               // the frame whose exception asks to quit; 0: never
    };
    const Case cases[] = {
        {"six in a row", {100, 101, 102, 103, 104, 105}, 105},
        {"a gap restarts the run", {100, 101, 103, 104, 105, 106, 107, 108}, 108},
        {"two in one frame are one step", {100, 101, 101, 102, 103, 104, 104, 105}, 105},
        {"five in a row are not enough", {100, 101, 102, 103, 104, 106}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Application::ClearQuitRequest();
        // The same collector serves every case, so its run is cleared by hand. Frame -10 is not
        // adjacent to any frame used here, so the first exception cannot continue an older run.
        collector->lastExceptionFrame = -10;
        collector->continueExceptionTime = 0;
        // ToFrame only moves forward. Without a new base the second case would find frame 100
        // already passed, and its first exceptions would all fall into one frame.
        base = engine::Time::frameCount();
        int quitAt = 0;
        for (int f : c.frames) {
            ToFrame(f);
            engine::Debug::LogException(std::runtime_error("boom"));
            // Keeps the first frame at which the request is seen, so a quit that comes too early
            // fails the case just as a missing one does.
            if (!quitAt && engine::Application::quitRequested()) quitAt = f;
        }
        EXPECT_EQ(quitAt, c.quitAt);
    }
}

// Eight frames in a row are more than the six that make exceptions quit, so a collector that
// counted errors or warnings would be caught here.
TEST_F(ExceptionCollectorTest, ErrorsAndWarningsAreNotCounted) {
    for (int f = 1; f <= 8; ++f) {
        ToFrame(f);
        engine::Debug::LogError("an error");
        engine::Debug::LogWarning("a warning");
    }
    EXPECT_FALSE(engine::Application::quitRequested());
    EXPECT_EQ(collector->continueExceptionTime, 0);
    EXPECT_FALSE(logs.Contains("抛出错误异常"));
}

// Goes through three states in order: no player record, a record that refuses collection, and one
// that allows it. Logging and the quit rule work without permission; only sending depends on it.
TEST_F(ExceptionCollectorTest, ReportsGoOnlyWhileThePlayerAllowsThem) {
    // No player record: the exception is logged, nothing is sent.
    engine::Debug::LogException(std::runtime_error("before login"));
    EXPECT_TRUE(logs.Contains("抛出错误异常：请截图发给开发者\r\n"));
    EXPECT_TRUE(Reports().empty());

    LoadPlayer(false);
    // ColExc reports a text directly, without an exception, and is held back by the same
    // permission.
    NetExceptionCollectorModule::ColExc(world, "diagnostic");
    for (int f = 1; f <= 6; ++f) {
        ToFrame(f);
        engine::Debug::LogException(std::runtime_error("refused"));
    }
    EXPECT_TRUE(Reports().empty());
    EXPECT_TRUE(engine::Application::quitRequested()) << "the quit rule holds without collection";

    LoadPlayer(true);
    NetExceptionCollectorModule::ColExc(world, "diagnostic");
    // Frame 20 lies well after the run that ended at 6, so this is a lone exception. One is enough
    // for a report; the six-frame rule concerns only quitting.
    ToFrame(20);
    engine::Debug::LogException(std::runtime_error("allowed"));
    const auto reports = Reports();
    // Exactly two also shows that what was refused earlier is dropped, not kept and sent once
    // permission arrives.
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0], "diagnostic");
    // Searching backwards from position 0 can match only at the start, so this is a prefix check.
    // The exception report carries a heading, while the ColExc text above goes out unchanged.
    EXPECT_EQ(reports[1].rfind("连续异常错误：", 0), 0u) << reports[1];
    EXPECT_NE(reports[1].find("allowed\r\n"), std::string::npos) << reports[1];
}

TEST_F(ExceptionCollectorTest, TheServerSwitchesTheDebugPanel) {
    Receive(Msg::EXCEP_OPEN_DEBUG_VIEW, R"({"0":false})");
    EXPECT_FALSE(LocalDBCtrl::HasKey(DebugLogger::ActivateDebugLogger)) << "no panel: nothing happens";

    testsupport::TempDir settings;
    DevelopmentSettings::LoadFromFile(settings.Write("dev.json", R"({"development": true})"));
    const SettingsReset reset;
    auto* panelEntity = world.CreateEntity("Panel");
    // The panel stays inactive until its text is assigned, so the logger is not activated with a
    // null text.
    panelEntity->SetActive(false);
    auto* text = world.CreateEntity("Text", &panelEntity->transform())->AddComponent<engine::Text>();
    panelEntity->AddComponent<DebugLogger>()->text = text;
    panelEntity->SetActive(true);

    Receive(Msg::EXCEP_OPEN_DEBUG_VIEW, R"({"0":true})");
    EXPECT_TRUE(text->entity().activeSelf());
    EXPECT_TRUE(LocalDBCtrl::GetBool(DebugLogger::ActivateDebugLogger));
    Receive(Msg::EXCEP_OPEN_DEBUG_VIEW, R"({"0":false})");
    EXPECT_FALSE(text->entity().activeSelf());
    // Saving and reloading makes the next checks read the stored preferences instead of values in
    // memory. The key is checked as well, because false alone could also mean that nothing was
    // stored.
    engine::PlayerPrefs::Save();
    engine::PlayerPrefs::Reload();
    EXPECT_TRUE(LocalDBCtrl::HasKey(DebugLogger::ActivateDebugLogger));
    EXPECT_FALSE(LocalDBCtrl::GetBool(DebugLogger::ActivateDebugLogger)) << "the choice is kept on the device";
}

using ExceptionsAgainstServerTest = test::ServerAndDeviceTest;

TEST_F(ExceptionsAgainstServerTest, ReportsReachTheServerOnceItAllowsThemAndItSwitchesThePanel) {
    testsupport::TempDir settings;
    DevelopmentSettings::LoadFromFile(settings.Write("dev.json", R"({"development": true})"));
    // Declared after the settings are loaded, so its destructor also undoes them when a failed
    // assertion leaves the test early.
    const SettingsReset reset;
    StartServer();
    engine::Text* text = nullptr;
    StartDevice(phoneA, [&] {
        auto* panelEntity = device->CreateEntity("Panel");
        panelEntity->SetActive(false);
        text = device->CreateEntity("Text", &panelEntity->transform())->AddComponent<engine::Text>();
        panelEntity->AddComponent<DebugLogger>()->text = text;
        panelEntity->SetActive(true);
    });
    ASSERT_TRUE(PumpUntil([&] { return LoggedIn(); }));
    OnDevice([] {
        engine::Debug::LogException(std::runtime_error("not yet allowed"));
        return 0;
    });
    // Nothing can be awaited when no message is expected, so the test pumps a fixed amount before
    // it checks that the count is still zero.
    Pump(20);
    EXPECT_EQ(server->Count(Msg::EXCEP_SEND), 0);

    // The device keeps the player record it received at login. Closing the links makes it log in
    // again and fetch the edited one.
    EditServerPlayer([](LocalPlayerStore::Player& p) { p.record["allow_excep_collect"] = true; });
    server->CloseLinks();
    ASSERT_TRUE(PumpUntil([&] {
        // LoggedIn may still hold for the old session just after the links close, so the flag
        // itself is awaited too. The order matters: the record is read only once the login check
        // has passed.
        return LoggedIn() && OnDevice([] { return PlayerData::Singleton().MainData()->allow_excep_collect(); });
    }));
    OnDevice([] {
        engine::Debug::LogException(std::runtime_error("allowed now"));
        return 0;
    });
    // A count of one, not two, shows that the exception logged before permission was not sent
    // late.
    ASSERT_TRUE(PumpUntil([&] { return server->Count(Msg::EXCEP_SEND) == 1; }));
    const auto& reports = server->entity().GetComponent<LocalExceptionService>()->Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text.rfind("连续异常错误：", 0), 0u);
    EXPECT_NE(reports[0].text.find("allowed now"), std::string::npos);

    server->Push(Msg::EXCEP_OPEN_DEBUG_VIEW, BaseConn::BuildArgText(true));
    ASSERT_TRUE(PumpUntil([&] { return OnDevice([&] { return text->entity().activeSelf(); }); }));
    server->Push(Msg::EXCEP_OPEN_DEBUG_VIEW, BaseConn::BuildArgText(false));
    // Waiting for the text to hide proves something only because the step before saw it shown.
    ASSERT_TRUE(PumpUntil([&] { return OnDevice([&] { return !text->entity().activeSelf(); }); }));
}

}  // namespace
}  // namespace game

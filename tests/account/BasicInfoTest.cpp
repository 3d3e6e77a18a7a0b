/*
 * Runs the basic info request against a web service on loopback. Each test first sets the
 * service's answer, then adds a NetBasicInfoController to the modules entity and pumps frames
 * until the outcome shows up, either as an announcement or as a log line. An accepted answer ends
 * up as the ip and port keys in LocalDBCtrl, which the tests read back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "account/channel/MarketChannel.h"
#include "account/modules/NetBasicInfoController.h"
#include "engine/app/Application.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/account/ClientNetworkFixture.h"
#include "tests/support/LoopbackWebService.h"

namespace game {
namespace {

using testsupport::LoopbackWebService;

class BasicInfoTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        ASSERT_TRUE(service.running());
        // The query is appended directly to this base, so the question mark has to be part of it.
        NetBasicInfoController::URLBase(world) = service.Url(LoopbackWebService::kBasicInfoPath) + "?";
        sub = NetBasicInfoController::onGetBasicInfo(world).Subscribe([this] { ++announced; });
    }
    // Bounded by frames; the sleep only lets the worker answer.
    bool PumpUntil(const std::function<bool()>& done) {
        // Gives up after 3000 frames, at least three seconds given the 1 ms sleeps. The condition
        // is checked once more after the loop, so an answer arriving in the last frame still
        // counts.
        for (int i = 0; i < 3000 && !done(); ++i) {
            world.AdvanceFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    void Answer(int status, const std::string& body) {
        service.SetAnswer(LoopbackWebService::kBasicInfoPath, status, body);
    }

    LoopbackWebService service;
    engine::Subscription sub;
    int announced = 0;
};

TEST_F(BasicInfoTest, AsksForThisVersionAndChannelAndStoresTheAddress) {
    const std::string version = engine::Application::version();
    engine::Application::SetVersion("1.2.3");
    MarketChannel::SetCurrentChannel(world, MarketChannelType::XiaoMi);
    Answer(200, R"({"ip":"10.0.0.9","port":4100})");
    modules->AddComponent<NetBasicInfoController>();
    Start();
    // The counter is the signal to wait for: once it moves, the keys can be read.
    ASSERT_TRUE(PumpUntil([&] { return announced == 1; }));
    EXPECT_EQ(service.SeenAt(LoopbackWebService::kBasicInfoPath).lastQuery, "version=1.2.3&channel=XiaoMi");
    EXPECT_EQ(LocalDBCtrl::GetString("ip"), "10.0.0.9");
    EXPECT_EQ(LocalDBCtrl::GetInt("port"), 4100);
    EXPECT_TRUE(logs.Contains("收到基础信息数据:"));

    // A new instance asks again and overwrites both keys.
    Answer(200, R"({"ip":"10.0.0.10","port":4200})");
    // The count must reach two, since the first instance's announcement is already in it.
    modules->AddComponent<NetBasicInfoController>();
    ASSERT_TRUE(PumpUntil([&] { return announced == 2; }));
    EXPECT_EQ(LocalDBCtrl::GetString("ip"), "10.0.0.10");
    EXPECT_EQ(LocalDBCtrl::GetInt("port"), 4200);
    engine::Application::SetVersion(version);
}

TEST_F(BasicInfoTest, AnErrorOrAMalformedAnswerStoresNothing) {
    // The error status carries a body that would be accepted with 200, so only the status can
    // refuse it. The other rows answer 200 and fail on content: broken JSON, a wrong type for
    // either key, a port of 99999999999, far above the 2147483647 a 32-bit int can hold, and an
    // array where an object is needed.
    struct Case {
        const char* what;
        int status;
        std::string body;
        const char* log;
    } cases[] = {
        {"an error status", 500, R"({"ip":"10.0.0.9","port":4100})", "php请求错误：代码为HTTP 500"},
        {"no JSON", 200, R"({"ip":"10.0.0.9",)", "Basic info answer is no JSON"},
        {"a number for the ip", 200, R"({"ip":7,"port":4100})", "lacks a text"},
        {"a text for the port", 200, R"({"ip":"10.0.0.9","port":"4100"})", "lacks a text"},
        {"a port too large", 200, R"({"ip":"10.0.0.9","port":99999999999})", "lacks a text"},
        {"an array", 200, R"([1,2])", "lacks a text"},
    };
    Start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Answer(c.status, c.body);
        modules->AddComponent<NetBasicInfoController>();
        ASSERT_TRUE(PumpUntil([&] { return logs.Contains(c.log); }));
        EXPECT_FALSE(LocalDBCtrl::HasKey("ip"));
        EXPECT_FALSE(LocalDBCtrl::HasKey("port"));
        EXPECT_FALSE(logs.Contains("10.0.0.9")) << "a refused answer is not logged";
    }
    EXPECT_EQ(announced, 0);
}

}  // namespace
}  // namespace game

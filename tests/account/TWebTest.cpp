/*
 * Sends requests through the static TWeb calls to a loopback web service and checks what the
 * callbacks receive. A test scripts the answers, starts the requests, steps the fixture's world
 * until the captured results are set, and only then compares them, since the answers arrive during
 * those frames and not within the calls.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "wire/connection/TWeb.h"
#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "tests/account/AccountTestSupport.h"
#include "tests/support/LoopbackWebService.h"

namespace game {
namespace {

using testsupport::LoopbackWebService;

class TWebTest : public ::testing::Test {
protected:
    // Bounded by frames; the sleep only lets the worker answer.
    bool PumpUntil(const std::function<bool()>& done) {
        // done() is asked before each frame, so a condition already met costs none; 3000 rounds of
        // at least 1 ms give up after three seconds or more.
        for (int i = 0; i < 3000 && !done(); ++i) {
            world.AdvanceFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    test::LogCapture logs;
    engine::World world;
    LoopbackWebService service;
};

TEST_F(TWebTest, CreatesItselfOnceAndCallsBackOnTheMainThread) {
    EXPECT_EQ(TWeb::instance(), nullptr);
    // The body opens with the three-byte UTF-8 byte order mark, which must be gone from the text
    // the callback gets.
    service.SetAnswer(LoopbackWebService::kBasicInfoPath, 200, "\xEF\xBB\xBF{\"a\":1}");
    std::optional<std::string> got;
    std::thread::id on;
    TWeb::Get(
        service.Url(LoopbackWebService::kBasicInfoPath),
        [&](const std::string& t) {
            got = t;
            on = std::this_thread::get_id();
        },
        nullptr);
    TWeb* web = TWeb::instance();
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->entity().name(), "TWeb");
    ASSERT_TRUE(PumpUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, "{\"a\":1}");
    EXPECT_EQ(on, std::this_thread::get_id());
    TWeb::EnsureInstance();
    EXPECT_EQ(TWeb::instance(), web);
}

TEST_F(TWebTest, FailuresReachTheCallbackNeverTheCaller) {
    service.SetAnswer(LoopbackWebService::kGatePath, 200, "ok");
    std::optional<std::string> failed, posted, postedToMissing;
    TWeb::Get(service.Url("/missing"), nullptr, [&](const std::string& e) { failed = e; });
    TWeb::Post(service.Url(LoopbackWebService::kGatePath), {{"appId", "1"}, {"uid", "2"}},
               [&](const std::string& t) { posted = t; });
    TWeb::Post(service.Url("/missing"), {}, [&](const std::string& t) { postedToMissing = t; });
    TWeb::Post(service.Url("/missing"), {}, nullptr);  // a callback not given is skipped
    // The callbacks write to locals by reference, so the test waits for all three before
    // comparing. A failed Post still calls its one callback, with an empty text.
    ASSERT_TRUE(PumpUntil([&] { return failed && posted && postedToMissing; }));
    EXPECT_EQ(*failed, "HTTP 404");
    EXPECT_TRUE(logs.Contains("HttpGet请求错误：HTTP 404"));
    EXPECT_EQ(*posted, "ok");
    EXPECT_EQ(service.SeenAt(LoopbackWebService::kGatePath).lastBody, "appId=1&uid=2");
    EXPECT_EQ(*postedToMissing, "");
}

}  // namespace
}  // namespace game

/*
 * Sends HTTP requests to a web service on the loopback interface and checks how each outcome is
 * told apart: an answer, an HTTP error status, a refused connection, an unusable URL. A request
 * either blocks in Perform or runs in the background after Start, which gives back a handle to
 * poll until it is done. The fixture's tests put a requesting component on an entity instead and
 * tick a world until the expected log line or request count shows up.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "engine/core/Entity.h"
#include "engine/core/World.h"
#include "host/HostHttpsTest.h"
#include "host/HostWebRequestTester.h"
#include "host/WebRequest.h"
#include "support/LogCapture.h"
#include "support/LoopbackWebService.h"

namespace host {
namespace {

using testsupport::LoopbackWebService;

// Bounded: steps the world until the worker's answer has been taken up.
bool PumpUntil(engine::World& world, const std::function<bool()>& done) {
    // At most 5000 ticks with a 1 ms real sleep after each, so an answer that never comes fails
    // the test after some seconds instead of hanging it.
    for (int i = 0; i < 5000 && !done(); ++i) {
        world.Tick(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Asked once more, because the last tick may have met the condition just as the count ran out.
    return done();
}

// Needs no world: a started request finishes by itself, so sleeping between polls is enough.
bool WaitDone(const PendingWebRequest& p) {
    for (int i = 0; i < 5000 && !p.done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return p.done();
}

TEST(WebRequest, StartedRequestsFinishWithTheAnswerOrTheReasonTheyFailed) {
    LoopbackWebService service;
    ASSERT_TRUE(service.running());
    service.SetAnswer(LoopbackWebService::kGatePath, 200, "127.0.0.1:4000");
    service.SetAnswer(LoopbackWebService::kBasicInfoPath, 500, "internal");

    const auto ok = WebRequest::Post(service.Url(LoopbackWebService::kGatePath), "", "").Start();
    const auto bad = WebRequest::Get(service.Url(LoopbackWebService::kBasicInfoPath) + "?a=1").Start();
    ASSERT_TRUE(WaitDone(*ok));
    ASSERT_TRUE(WaitDone(*bad));
    EXPECT_TRUE(ok->result().succeeded());
    EXPECT_EQ(ok->result().body, "127.0.0.1:4000");
    EXPECT_FALSE(bad->result().succeeded());
    // A 500 still counts as answered, since the server did reply; only succeeded() turns false. A
    // refused connection, further down, leaves answered false as well.
    EXPECT_TRUE(bad->result().answered);
    EXPECT_EQ(bad->result().status, 500);
    EXPECT_EQ(bad->result().error, "HTTP 500");
    EXPECT_EQ(service.SeenAt(LoopbackWebService::kBasicInfoPath).lastQuery, "a=1");

    // The inner service is gone before the request starts; only its port number outlives the
    // block.
    int closedPort = 0;
    {
        LoopbackWebService gone;
        closedPort = gone.port();
    }
    const WebResult refused = WebRequest::Get("127.0.0.1:" + std::to_string(closedPort) + "/x").Perform();
    EXPECT_FALSE(refused.answered);
    EXPECT_FALSE(refused.error.empty());
}

TEST(WebRequest, AnHttpsRequestNeverFallsBackToPlainHttp) {
    LoopbackWebService service;
    service.SetAnswer(LoopbackWebService::kGatePath, 200, "127.0.0.1:4000");
    // The port speaks plain HTTP and has a 200 ready, so a silent retry without TLS would show up
    // as a filled body.
    const WebResult r =
        WebRequest::Post("https://127.0.0.1:" + std::to_string(service.port()) + LoopbackWebService::kGatePath, "", "")
            .Perform();
    EXPECT_FALSE(r.answered) << "a server that speaks no TLS gives no answer";
    EXPECT_TRUE(r.body.empty());
}

TEST(WebRequest, RefusesUrlsItCannotCarry) {
    // One URL has a foreign scheme, one has no host, and one holds a line break that would start a
    // header line of its own if it were sent.
    for (const std::string url : {"ftp://127.0.0.1/x", "http://", "http://127.0.0.1/a\r\nX: y"}) {
        SCOPED_TRACE(url);
        const WebResult r = WebRequest::Get(url).Perform();
        EXPECT_FALSE(r.answered);
        EXPECT_EQ(r.error, "invalid URL");
    }
}

TEST(WebRequest, FormFieldsArePercentEncodedInOrder) {
    EXPECT_EQ(FormEncode({{"appId", "12"}, {"session", "a b&c=d"}, {"名", "坦克"}}),
              "appId=12&session=a%20b%26c%3Dd&%E5%90%8D=%E5%9D%A6%E5%85%8B");
    EXPECT_EQ(FormEncode({}), "");
}

TEST(WebRequest, OnlyAnAnswerLongerThanTwoBytesLosesALeadingByteOrderMark) {
    // The mark is the three bytes EF BB BF. Alone it leaves an empty string, two of its bytes are
    // no mark and stay, and at the end of the text it is ordinary content.
    struct Case {
        std::string in, out;
    } cases[] = {
        {"\xEF\xBB\xBFsuccess", "success"},
        {"\xEF\xBB\xBF", ""},
        {"\xEF\xBB", "\xEF\xBB"},
        {"success\xEF\xBB\xBF", "success\xEF\xBB\xBF"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(StripByteOrderMark(c.in), c.out);
    }
}

class HostToolTest : public ::testing::Test {
protected:
    engine::World world;
    LoopbackWebService service;
    testsupport::LogCapture logs;
};

TEST_F(HostToolTest, RequestTesterJudgesTheAnswerWithAndWithoutItsByteOrderMark) {
    service.SetAnswer("/echo", 200, "\xEF\xBB\xBFsuccess");
    auto* e = world.CreateEntity("Tester");
    // Enabling is what posts, so the entity is switched off until the component has its url.
    e->SetActive(false);
    auto* tester = e->AddComponent<HostWebRequestTester>();
    tester->url = service.Url("/echo");
    e->SetActive(true);
    ASSERT_TRUE(PumpUntil(world, [&] { return logs.Contains("without byte-order mark"); }));
    EXPECT_TRUE(logs.Contains("raw answer is success: False"));
    EXPECT_TRUE(logs.Contains("without byte-order mark is success: True"));
    EXPECT_EQ(service.SeenAt("/echo").lastBody, HostWebRequestTester::kTestText);

    // Each enabling posts again.
    e->SetActive(false);
    e->SetActive(true);
    ASSERT_TRUE(PumpUntil(world, [&] { return service.Count("/echo") == 2; }));
}

TEST_F(HostToolTest, HttpsTestPostsTheChannelFormAndLogsTheAnswerButNotTheForm) {
    service.SetAnswer(LoopbackWebService::kGatePath, 200, "checked");
    auto* e = world.CreateEntity("HttpsTest");
    auto* tool = e->AddComponent<HostHttpsTest>();
    // The entity is already active here, so the test relies on the form being built no sooner than
    // the first tick.
    tool->url = service.Url(LoopbackWebService::kGatePath);
    tool->appId = "2882303761";
    tool->session = "a1B2c3D4e5F6g7H8";
    tool->uid = "1234567";
    tool->signature = "0123456789abcdef0123456789abcdef01234567";
    ASSERT_TRUE(PumpUntil(world, [&] { return logs.Contains("HostHttpsTest answer: checked"); }));
    const auto seen = service.SeenAt(LoopbackWebService::kGatePath);
    EXPECT_EQ(
        seen.lastBody,
        "appId=2882303761&session=a1B2c3D4e5F6g7H8&uid=1234567&signature=0123456789abcdef0123456789abcdef01234567");
    EXPECT_EQ(seen.lastContentType, "application/x-www-form-urlencoded");
    // Half of the signature is searched for, so a shortened copy in the log is caught too.
    for (const auto& line : logs.lines) {
        EXPECT_EQ(line.text.find("a1B2c3D4e5F6g7H8"), std::string::npos);
        EXPECT_EQ(line.text.find("0123456789abcdef"), std::string::npos);
    }
}

}  // namespace
}  // namespace host

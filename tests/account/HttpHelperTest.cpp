/*
 * Sends real GET and POST requests to a small in-process server and checks both the returned text
 * and what the server received. The server listens on its own thread, while requests block the
 * test's thread. The /echo handlers keep the last request in a shared field, which a test reads
 * after its call has returned.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "wire/server/HttpHelper.h"

namespace game {
namespace {

// An HTTP service on a free loopback port that echoes what it was sent.
class HttpHelperTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.Get("/echo", [this](const httplib::Request& rq, httplib::Response& rs) {
            seen = rq;
            rs.set_content("got " + rq.get_header_value("A"), "text/plain");
        });
        server.Post("/echo", [this](const httplib::Request& rq, httplib::Response& rs) {
            seen = rq;
            rs.set_content(rq.body, "text/plain; charset=utf-8");
        });
        server.Get("/missing", [](const httplib::Request&, httplib::Response& rs) { rs.status = 404; });
        // Binding comes before the thread starts, so the port is known here; listen_after_bind
        // then blocks until stop and needs a thread of its own.
        port = server.bind_to_any_port("127.0.0.1");
        ASSERT_GT(port, 0);
        thread = std::thread([this] { server.listen_after_bind(); });
        // A short bounded wait for the listener thread to run.
        for (int i = 0; i < 2000 && !server.is_running(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_TRUE(server.is_running());
    }
    void TearDown() override {
        server.stop();
        // Stopping makes the listen call return, so the join can end. A test may have joined
        // already, hence the check.
        if (thread.joinable()) thread.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port) + path; }

    httplib::Server server;
    std::thread thread;
    int port = 0;
    httplib::Request seen;
};

TEST_F(HttpHelperTest, GetTakesHeadersAsNameValuePairsAndIgnoresAnOddLastEntry) {
    // "A" pairs with "1" and the lone "B" is dropped. With {"A"} there is no pair at all, so the
    // echoed value is empty.
    EXPECT_EQ(HttpHelper::GetHttp(Url("/echo"), {"A", "1", "B"}), "got 1");
    EXPECT_TRUE(seen.has_header("A"));
    EXPECT_FALSE(seen.has_header("B"));
    EXPECT_EQ(HttpHelper::GetHttp(Url("/echo"), {"A"}), "got ");
    EXPECT_EQ(HttpHelper::GetHttp(Url("/echo")), "got ");
}

TEST_F(HttpHelperTest, PostSendsTheUtf8BodyWithItsTypeLengthAndHeaderLines) {
    // Four three-byte characters and five ASCII ones make 17 bytes, so Content-Length has to be 17
    // and not the 9 characters.
    const std::string body = "名字=坦克&n=1";
    // POST takes whole header lines, unlike GET's pairs; the blanks around the value are trimmed,
    // leaving "abc".
    EXPECT_EQ(HttpHelper::PostHttp(Url("/echo"), body, {"X-Token:  abc "}, "application/x-www-form-urlencoded"), body);
    EXPECT_EQ(seen.get_header_value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(seen.get_header_value("Content-Length"), std::to_string(body.size()));
    EXPECT_EQ(seen.get_header_value("X-Token"), "abc");
    EXPECT_EQ(HttpHelper::PostHttp(Url("/echo"), "", "text/plain"), "");
}

TEST_F(HttpHelperTest, FailuresReachTheCaller) {
    EXPECT_THROW(HttpHelper::GetHttp(Url("/missing")), std::runtime_error);
    EXPECT_THROW(HttpHelper::GetHttp("ftp://127.0.0.1/x"), std::invalid_argument);
    EXPECT_THROW(HttpHelper::GetHttp("no scheme"), std::invalid_argument);
    // A header may not smuggle in a header line of its own.
    EXPECT_THROW(HttpHelper::GetHttp(Url("/echo"), {"A", "1\r\nB: 2"}), std::invalid_argument);
    EXPECT_THROW(HttpHelper::PostHttp(Url("/echo"), "", {"no colon"}, "text/plain"), std::invalid_argument);
    // With the listener stopped and joined, the last request meets a closed port and tests a
    // failed connection instead of an error status.
    server.stop();
    thread.join();
    EXPECT_THROW(HttpHelper::GetHttp(Url("/echo")), std::runtime_error);
}

}  // namespace
}  // namespace game

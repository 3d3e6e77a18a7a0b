/*
 * Follows a received message through the dispatcher. The receive event is raised first; then the
 * message completes a pending wait for its id, or goes to the registered handler, or is reported
 * as unhandled. Waits are coroutines that resume inside the receive call, and only one can be
 * pending at a time. The tests also cover what the logs may contain, how missing arguments fail,
 * and how a server object is bound in place of a client.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "wire/dispatch/Task.h"
#include "wire/net/Msg.h"
#include "wire/server/BaseServer.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

// Awaits one reply and keeps what came of it.
struct Waiter {
    // At most one of reply and error is filled. If both are empty, the wait is still pending or
    // its coroutine was destroyed without being resumed.
    std::optional<JsonValue> reply;
    std::string error;
    std::thread::id resumedOn;
    // Optional; when set, it points to a flag that becomes true once the coroutine's frame is
    // gone.
    bool* frameGone = nullptr;
};

// The destructor runs when the coroutine finishes and also when its frame is destroyed while
// suspended, which is the case no code after the co_await could report.
struct FrameGuard {
    bool* gone;
    ~FrameGuard() {
        if (gone) *gone = true;
    }
};

// The task is moved into the coroutine's frame, but the waiter is held by reference and must
// outlive the wait. The guard is created before the suspension so that it lives in the frame for
// the whole wait.
FireAndForget Await(Task<JsonValue> task, Waiter& w) {
    FrameGuard guard{w.frameGone};
    try {
        w.reply = co_await task;
    } catch (const std::exception& e) {
        // A failed wait arrives here as an exception and is kept as text, so that tests can check
        // it after the receive call has returned.
        w.error = e.what();
    }
    w.resumedOn = std::this_thread::get_id();
}

std::string ReadFile(const std::filesystem::path& p) {
    // Binary mode keeps the "\r\n" line ends as they are for an exact comparison. A file that does
    // not exist reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

class MsgDespatcherTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        Start();
    }
    std::string UnhandledFile() { return ReadFile(dataDir.path() / "未找到消息托管记录.txt"); }
};

// While a wait is armed, the reply goes to the waiter and the handler for the same id stays
// untouched. Once the wait is over, the next message with that id reaches the handler again.
TEST_F(MsgDespatcherTest, AwaitedReplyCompletesTheWaitInsteadOfItsHandler) {
    std::vector<int> handled;
    despatcher->RegisterHandler<int32_t>(Msg::ANTIADI_VERIFY, [&](BaseConn&, int32_t v) { handled.push_back(v); });
    Waiter w;
    Await(despatcher->WaitMsgCallBack(Msg::ANTIADI_VERIFY), w);
    EXPECT_EQ(despatcher->CurrentWaitMsg(), Msg::ANTIADI_VERIFY);

    Receive(Msg::PUSH, R"({"0":"other"})");  // another id leaves the wait armed
    EXPECT_FALSE(w.reply);
    // Argument "0" is a string that itself holds JSON text; the waiter gets it already parsed into
    // an object.
    Receive(Msg::ANTIADI_VERIFY, R"({"0":"{\"state\":\"success\",\"n\":[1]}"})");
    ASSERT_TRUE(w.reply);
    EXPECT_EQ(*w.reply, JsonValue::parse(R"({"state":"success","n":[1]})"));
    // The coroutine continues directly inside Receive, on the calling thread, so the result can be
    // checked without waiting.
    EXPECT_EQ(w.resumedOn, std::this_thread::get_id());
    EXPECT_TRUE(handled.empty());
    // A value of 0 means that no wait is armed.
    EXPECT_EQ(despatcher->CurrentWaitMsg(), 0);

    Receive(Msg::ANTIADI_VERIFY, R"({"0":9})");
    EXPECT_EQ(handled, std::vector<int>{9});
}

TEST_F(MsgDespatcherTest, ReceiveEventIsRaisedBeforeRoutingForEveryMessage) {
    std::vector<std::string> order;
    auto sub = despatcher->onReceiveMsg.Subscribe([&](uint16_t id) { order.push_back("event " + std::to_string(id)); });
    despatcher->RegisterHandler(Msg::NOTICE, [&](BaseConn&) { order.push_back("handler 600"); });
    Waiter w;
    Await(despatcher->WaitMsgCallBack(Msg::TABLE_SYNC), w);

    Receive(Msg::NOTICE, "");
    Receive(65000, "");
    Receive(Msg::TABLE_SYNC, R"({"0":"{}"})");
    // The event comes before the handler, and it is also raised for 65000, which has no handler,
    // and for 80, which completes a wait.
    EXPECT_EQ(order, (std::vector<std::string>{"event 600", "handler 600", "event 65000", "event 80"}));
    EXPECT_TRUE(w.reply);
}

TEST_F(MsgDespatcherTest, LaterRegistrationReplacesTheEarlierWithADetailLine) {
    std::vector<std::string> calls;
    despatcher->RegisterHandler(Msg::NOTICE, [&](BaseConn&) { calls.push_back("first"); });
    EXPECT_FALSE(logs.Contains("已包含消息ID"));
    // The new handler takes a string where the first took nothing; the message id alone decides
    // which registration is replaced.
    despatcher->RegisterHandler<std::string>(Msg::NOTICE, [&](BaseConn&, std::string s) { calls.push_back(s); });
    EXPECT_EQ(logs.Count("注册消息处理字典中，已包含消息ID：600，将被替换"), 1);
    EXPECT_TRUE(logs.AllAt("已包含消息ID", LogLevel::Detail));
    Receive(Msg::NOTICE, R"({"0":"second"})");
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
}

TEST_F(MsgDespatcherTest, UnhandledIdIsReportedOncePerIdInTheLogAndTheDataFolderFile) {
    Receive(700, R"({"0":"a"})");
    Receive(700, R"({"0":"b"})");
    Receive(700, "");
    Receive(701, "");
    // Three messages with id 700 leave a single line, so a frequent unknown message cannot fill
    // the file.
    EXPECT_EQ(UnhandledFile(), "700 消息执行，但未找到Handler\r\n701 消息执行，但未找到Handler\r\n");
    // Only the first body is logged: {"0":"a"} is 9 bytes long. The later ones with the same id
    // add nothing.
    EXPECT_EQ(logs.Count("没有该类型消息托管:700 消息内容：(9 bytes) {\"0\":\"a\"}"), 1);
    EXPECT_EQ(logs.Count("没有该类型消息托管:"), 2);
    EXPECT_TRUE(logs.AllAt("没有该类型消息托管", LogLevel::warning));
}

TEST_F(MsgDespatcherTest, TheReceiveLogNamesIdAndLengthAndNeverTheBody) {
    // The passwords sit at different depths, some in JSON text inside other JSON text, so hiding
    // known keys at the top level would not be enough to pass.
    const std::string nested = R"({"0":"{\"ppw\":\"pw-one\",\"inner\":\"{\\\"social_pw\\\":\\\"pw-two\\\"}\"}",)"
                               R"("1":"{\"account_pw\":\"pw-three\"}","2":{"password":"pw-four"}})";
    Receive(Msg::LOGIN, nested);
    Receive(Msg::ACCOUNT_LOGIN, R"({"password":"pw-five","ppw":"pw-six"})");
    ASSERT_EQ(logs.Count("客户端收到：recording msg:1 (" + std::to_string(nested.size()) + " bytes)"), 1);
    ASSERT_EQ(logs.Count("客户端收到：recording msg:11 ("), 1);
    EXPECT_TRUE(logs.AllAt("客户端收到", LogLevel::Detail)) << "every message: only when asked for";
    for (const char* secret : {"pw-one", "pw-two", "pw-three", "pw-four", "pw-five", "pw-six"}) {
        SCOPED_TRACE(secret);
        // Searches the whole captured log, so it also fails if some other line repeats part of a
        // body.
        EXPECT_FALSE(logs.Contains(secret));
    }
}

TEST_F(MsgDespatcherTest, MissingArgumentSkipsTheHandlerAndTheNextMessageIsHandled) {
    std::vector<int> got;
    // The handler needs two numbers, so a body with only "0" must not call it with a made-up
    // second value.
    despatcher->RegisterHandler<int32_t, int32_t>(Msg::RANKING_UPDATE,
                                                  [&](BaseConn&, int32_t a, int32_t b) { got.push_back(a + b); });
    try {
        // The extra password field is there to check that the error names the message id without
        // quoting the body.
        Receive(Msg::RANKING_UPDATE, R"({"0":1,"password":"hidden"})");
        FAIL() << "the failure must reach the receive loop";
    } catch (const MsgArgumentError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("消息510的参数读取失败"), std::string::npos) << what;
        EXPECT_EQ(what.find("hidden"), std::string::npos) << what;
    }
    EXPECT_TRUE(got.empty());
    // The failure leaves the registration in place: the next complete message is handled and gives
    // 1 + 2 = 3.
    Receive(Msg::RANKING_UPDATE, R"({"0":1,"1":2})");
    EXPECT_EQ(got, std::vector<int>{3});
}

TEST_F(MsgDespatcherTest, ReplyWithoutJsonTextFailsTheWaitInsteadOfLeavingItPending) {
    Waiter w;
    Await(despatcher->WaitMsgCallBack(Msg::ANTIADI_VERIFY), w);
    // The body has an argument "1" but none at "0". The receiver gets the exception, and the
    // waiter gets an error as well and is released.
    EXPECT_THROW(Receive(Msg::ANTIADI_VERIFY, R"({"1":"x"})"), MsgArgumentError);
    EXPECT_FALSE(w.reply);
    EXPECT_NE(w.error.find("没有参数"), std::string::npos) << w.error;
    EXPECT_EQ(despatcher->CurrentWaitMsg(), 0);

    // A document standing at "0" itself is taken as it is.
    Waiter again;
    Await(despatcher->WaitMsgCallBack(Msg::ANTIADI_VERIFY), again);
    Receive(Msg::ANTIADI_VERIFY, R"({"0":{"ok":true}})");
    ASSERT_TRUE(again.reply);
    EXPECT_EQ((*again.reply)["ok"], true);
}

// There is a single place for a wait. Arming the second one ends the first with an error, so its
// coroutine does not stay suspended for good.
TEST_F(MsgDespatcherTest, ArmingAnotherWaitCancelsThePendingOne) {
    Waiter first, second;
    Await(despatcher->WaitMsgCallBack(Msg::ANTIADI_VERIFY), first);
    Await(despatcher->WaitMsgCallBack(Msg::TABLE_SYNC), second);
    EXPECT_NE(first.error.find("被新的等待"), std::string::npos) << first.error;
    EXPECT_EQ(despatcher->CurrentWaitMsg(), Msg::TABLE_SYNC);
    Receive(Msg::TABLE_SYNC, R"({"0":"[]"})");
    EXPECT_TRUE(second.reply);
}

TEST_F(MsgDespatcherTest, PendingWaitGoesWithTheDispatcherUnresumed) {
    bool gone = false;
    Waiter w;
    // Has to be set before Await, which copies the pointer into its guard at the start.
    w.frameGone = &gone;
    Await(despatcher->WaitMsgCallBack(Msg::ANTIADI_VERIFY), w);
    EXPECT_FALSE(gone);
    // Destroying the object takes the dispatcher and the suspended coroutine with it. The flag
    // shows that the frame is gone, while the empty reply and error show that it was not resumed
    // on the way.
    world.DestroyImmediate(root);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(w.reply);
    EXPECT_TRUE(w.error.empty());
}

// A server object stands in for the client: the binder hands the body to the
// dispatcher through the server's handler instead.
class StubServer final : public BaseServer {
public:
    // Does nothing, so the server can be attached as a component without opening a port.
    void StartHost(int) override {}
};

TEST(MsgDespatcherBinder, BindsTheServerWhenTheObjectCarriesOne) {
    test::LogCapture logs;
    engine::World world;
    engine::Entity* root = world.CreateEntity("Server");
    auto* server = root->AddComponent<StubServer>();
    auto* despatcher = root->AddComponent<MsgDespatcher>();
    root->AddComponent<MsgDespatcherBinder>();
    root->AddComponent<Actor>();
    // Checked before use because the next steps call this handler directly, in place of a real
    // connection.
    ASSERT_TRUE(server->msgHandler);
    int got = 0;
    despatcher->RegisterHandler<int32_t>(Msg::TEST, [&](BaseConn&, int32_t v) { got = v; });
    test::RecordingConn conn;
    const test::Bytes body = BuildBody(Msg::TEST, R"({"0":42})");
    // The body built from id and text passes from the server's handler to the dispatcher, which
    // reads argument "0" and calls the registered lambda with 42.
    server->msgHandler(conn, body);
    EXPECT_EQ(got, 42);
}

}  // namespace
}  // namespace game

/*
 * Exercises the base behaviour of feature modules through a probe: finding the client and the
 * despatcher among the parents, registering handlers, sending, and waiting for a reply. Modules
 * are added with an init callback, Start runs those callbacks, and received messages then go
 * through the despatcher to the handlers. Outgoing messages are recorded by the client, so tests
 * can inspect both raw bytes and decoded text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "wire/dispatch/ClientMsgHandler.h"
#include "wire/net/Msg.h"
#include "tests/account/ClientNetworkFixture.h"
#include "tests/account/ProbeModule.h"

namespace game {
namespace {

using test::ProbeModule;

class FeatureModuleTest : public test::ClientNetworkTest {
protected:
    // The callback is stored after the component is added and runs during Start, so modules have
    // to be added before Start is called.
    ProbeModule& AddModule(std::function<void(ProbeModule&)> init) {
        auto* m = modules->AddComponent<ProbeModule>();
        m->onInit = std::move(init);
        return *m;
    }
};

TEST_F(FeatureModuleTest, ModulesFindClientAndDespatcherAmongTheirParentsAndRegisterInInit) {
    bool hadBothInInit = false;
    ProbeModule& m = AddModule([&](ProbeModule& self) {
        hadBothInInit = self.client.get() == client && self.clinetMsgDespatcher.get() == despatcher &&
                        self.msgDespatcher.get() == despatcher;
        // The three registrations differ in how arguments arrive. Typed parameters are taken from
        // "0", "1" and so on, giving "0好" below. A JSON handler gets the document parsed out of
        // the string in "0", and a handler without parameters ignores whatever was sent.
        self.RegisterHandler<int32_t, std::string>(Msg::EXCHANGECODE, [&self](int32_t code, const std::string& text) {
            self.calls.push_back(std::to_string(code) + text);
        });
        self.RegisterHandler(Msg::NOTICE, [&self](const JsonValue& doc) { self.calls.push_back(doc.dump()); });
        self.RegisterHandler(Msg::PUSH, [&self] { self.calls.push_back("push"); });
    });
    Start();
    EXPECT_TRUE(hadBothInInit);
    Receive(Msg::EXCHANGECODE, R"({"0":0,"1":"好"})");
    Receive(Msg::NOTICE, R"({"0":"{\"k\":1}"})");
    Receive(Msg::PUSH, R"({"0":"ignored"})");
    EXPECT_EQ(m.calls, (std::vector<std::string>{"0好", R"({"k":1})", "push"}));
}

// One handler is kept for each message id. Inside a module a2 replaces a1, and between modules the
// one added second replaces the first.
TEST_F(FeatureModuleTest, LaterRegistrationWinsWithinAndAcrossModules) {
    std::vector<std::string> calls;
    AddModule([&](ProbeModule& self) {
        self.RegisterHandler(Msg::NOTICE, [&] { calls.push_back("a1"); });
        self.RegisterHandler(Msg::NOTICE, [&] { calls.push_back("a2"); });
        self.RegisterHandler(Msg::RANKING_UPDATE, [&] { calls.push_back("a"); });
    });
    AddModule([&](ProbeModule& self) { self.RegisterHandler(Msg::RANKING_UPDATE, [&] { calls.push_back("b"); }); });
    Start();
    Receive(Msg::NOTICE, "");
    Receive(Msg::RANKING_UPDATE, "");
    EXPECT_EQ(calls, (std::vector<std::string>{"a2", "b"}));
}

TEST_F(FeatureModuleTest, SendWithoutArgumentsIsTheIdAloneAndReadsBackAsDefaults) {
    ProbeModule& m = AddModule([](ProbeModule& self) {
        self.RegisterHandler<int32_t, bool>(
            Msg::HEARTBEAT, [&self](int32_t n, bool b) { self.calls.push_back(std::to_string(n) + (b ? "t" : "f")); });
    });
    Start();
    m.Send(Msg::HEARTBEAT);
    m.Send(Msg::SIGNREWARD_REQUESTTODAY_AD, true);
    ASSERT_EQ(client->recording().sent.size(), 2u);
    // Two bytes are the 16-bit message id alone, with no argument text behind it. Reading that
    // empty text back gives 0 and false, hence "0f".
    EXPECT_EQ(client->recording().sent[0].size(), 2u);
    const auto sent = Sent();
    EXPECT_EQ(sent[1].text, R"({"0":true})");
    Receive(Msg::HEARTBEAT, sent[0].text);
    EXPECT_EQ(m.calls, std::vector<std::string>{"0f"});
}

TEST_F(FeatureModuleTest, SendAndWaitArmsTheWaitBeforeTheRequestLeaves) {
    int handled = 0;
    ProbeModule& m = AddModule(
        [&](ProbeModule& self) { self.RegisterHandler(Msg::ANTIADI_VERIFY, [&](const JsonValue&) { ++handled; }); });
    Start();
    uint16_t armedWhenSent = 0;
    // Looks at the despatcher at the moment of sending. If the wait were armed only afterwards, a
    // quick reply could reach the ordinary handler instead of the waiting caller.
    auto sub = client->onSendMsg.Subscribe([&](uint16_t) { armedWhenSent = despatcher->CurrentWaitMsg(); });
    test::AwaitedReply r;
    test::AwaitInto(m.SendAndWaitMsgCallBack(Msg::ANTIADI_VERIFY, JsonValue{{"name", "张三"}, {"id", 7}}), r);
    EXPECT_EQ(armedWhenSent, Msg::ANTIADI_VERIFY);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].id, Msg::ANTIADI_VERIFY);
    // A JSON document travels as a string inside argument "0", so its quotes are escaped, and its
    // keys keep the order they were given in.
    EXPECT_EQ(sent[0].text, R"({"0":"{\"name\":\"张三\",\"id\":7}"})");

    Receive(Msg::ANTIADI_VERIFY, R"({"0":"{\"state\":\"success\"}"})");
    ASSERT_TRUE(r.doc);
    EXPECT_EQ((*r.doc)["state"], "success");
    // The awaited reply goes to the waiter alone. The wait is used up by it, so the next message
    // with the same id reaches the handler.
    EXPECT_EQ(handled, 0);
    Receive(Msg::ANTIADI_VERIFY, R"({"0":"{}"})");
    EXPECT_EQ(handled, 1);
}

// Without a client a send is logged and dropped, and a wait fails with a logic error instead of
// staying pending for ever.
TEST_F(FeatureModuleTest, ModuleOutsideAClientNetworkLogsAndSendsNothing) {
    engine::Entity* loose = world.CreateEntity("Loose");
    auto* m = loose->AddComponent<ProbeModule>();
    loose->AddComponent<Actor>();
    EXPECT_TRUE(logs.Contains("Loose：没有在父节点中找到BaseClient"));
    EXPECT_TRUE(logs.Contains("Loose：没有在父节点中找到ClientMsgDespatcher"));
    m->Send(Msg::HEARTBEAT);
    EXPECT_TRUE(logs.Contains("Loose：没有BaseClient，消息60未发送"));
    bool failed = false;
    try {
        (void)m->WaitMsgCallBack(Msg::ANTIADI_VERIFY).Result();
    } catch (const std::logic_error&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace game

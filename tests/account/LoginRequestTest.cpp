#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "account/modules/NetPlayerLoginModule.h"
#include "account/net/Msg.h"
#include "engine/app/PlayerPrefs.h"
#include "framework/core/LocalDBCtrl.h"
#include "tests/account/ClientNetworkFixture.h"

namespace game {
namespace {

class LoginRequestTest : public test::ClientNetworkTest {
protected:
    void SetUp() override {
        ClientNetworkTest::SetUp();
        engine::PlayerPrefs::Reload();
        module = modules->AddComponent<NetPlayerLoginModule>();
    }
    // A LOGIN reply as the server frames it: the document as a text at "0".
    void ReceiveLogin(const JsonValue& reply) { Receive(Msg::LOGIN, JsonValue{{"0", reply.dump()}}.dump()); }
    static JsonValue Content(bool complete) {
        JsonValue content = JsonValue::object();
        content["player"] = JsonValue{{"id", 7}, {"ppw", "p7"}}.dump();
        for (const char* key : {"tank", "shell", "friend", "task", "task_record"})
            if (complete) content[key] = JsonValue::object().dump();
        return content;
    }

    NetPlayerLoginModule* module = nullptr;
};

TEST_F(LoginRequestTest, ALoginCarriesTheStoredIdAndPasswordAfterTheDeviceDescription) {
    LocalDBCtrl::SetInt("id", 7);
    LocalDBCtrl::SetString(LocalDBCtrl::strPPW, "p7");
    Start();
    module->RequestLogin();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].id, Msg::LOGIN);
    const JsonValue doc = JsonValue::parse(JsonValue::parse(Sent()[0].text).at("0").get<std::string>());
    EXPECT_EQ(doc.begin().key(), "version");
    EXPECT_EQ(doc.at("id"), 7);
    EXPECT_EQ(doc.at("ppw"), "p7");
    EXPECT_TRUE(logs.Contains("发送登入请求"));
}

TEST_F(LoginRequestTest, WithoutEitherStoredKeyTheLoginIsARegistration) {
    LocalDBCtrl::SetInt("id", 7);
    Start();
    module->RequestLogin();
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].id, Msg::REGISTER);
}

TEST_F(LoginRequestTest, OnlyASuccessfulReplyWhoseDocumentLoadedRaisesTheLoginEvent) {
    std::vector<std::string> states;
    Start();
    engine::Subscription sub =
        module->onLogin.Subscribe([&](const JsonValue& reply) { states.push_back(reply.at("state")); });
    ReceiveLogin({{"state", "fail"}, {"error_code", 1}});
    ReceiveLogin({{"state", "success"}, {"content", Content(false)}});
    EXPECT_TRUE(states.empty()) << "a document that did not load is no login";
    ReceiveLogin({{"state", "success"}, {"content", Content(true)}});
    EXPECT_EQ(states, std::vector<std::string>{"success"});
}

}  // namespace
}  // namespace game

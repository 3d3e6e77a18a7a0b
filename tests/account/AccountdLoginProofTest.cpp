/*
 * Sends raw login requests to a real server process and checks which proofs open an account. The
 * first test crosses each login kind with a list of proofs: a LoginFlow hides whether the kind
 * logs in directly, after a store check or by a code, and PlayerIdOf boils the reply down to a
 * player id or 0. The valid proof must run first, because its player id is what the refused ones
 * are compared with. The second test starts servers without a platform key, with and without the
 * switch that trusts ids.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "account/modules/SocialType.h"
#include "wire/net/Msg.h"
#include "tests/account/AccountdChild.h"

namespace game {
namespace {

using test::AccountdChild;
using test::Mint;
using test::RawLink;

constexpr auto T(SocialType t) { return static_cast<int32_t>(t); }

// How a login kind presents its account and proof on one fresh link, the
// way its client flow does: directly with a token, or after its store check.
using LoginFlow = std::function<std::optional<JsonValue>(RawLink&, const std::string& id, const std::string& proof)>;

std::optional<JsonValue> DirectLogin(RawLink& link, int32_t type, const std::string& id, const std::string& proof) {
    JsonValue rq = {{"social_type", type}, {"social_pw", id}};
    // Without a proof the field is left out altogether, not sent empty. The checked flows rely on
    // this for their login by id alone.
    if (!proof.empty()) rq["social_token"] = proof;
    link.SendDoc(Msg::SOCIAL_LOGIN, rq);
    return link.Await(Msg::LOGIN);
}

LoginFlow Direct(SocialType type) {
    // The type is captured by value, as the returned function outlives this call.
    return [type](RawLink& link, const std::string& id, const std::string& proof) {
        return DirectLogin(link, T(type), id, proof);
    };
}

// The store check first (its reply ignored: a refused check leaves nothing
// to log in with), then the login with the id alone.
LoginFlow Checked(SocialType type, uint16_t check,
                  std::function<std::string(const std::string&, const std::string&)> args) {
    return [=](RawLink& link, const std::string& id, const std::string& proof) {
        link.SendText(check, args(id, proof));
        // Only silence, after Await's default limit of ten seconds, ends the flow here. Any reply
        // to the check leads on to the login, which uses the same link.
        if (!link.Await(check)) return std::optional<JsonValue>();
        return DirectLogin(link, T(type), id, "");
    };
}

// These stores take id and proof as two separate arguments; Oppo and Vivo take one argument
// holding a JSON text with both.
std::string UidAndSid(const std::string& id, const std::string& proof) { return BaseConn::BuildArgText(id, proof); }

LoginFlow WeChatCode() {
    // The id goes unused: the code itself decides which account logs in.
    return [](RawLink& link, const std::string&, const std::string& proof) {
        JsonValue rq = JsonValue::object();
        if (!proof.empty()) rq["social_code"] = proof;
        link.SendDoc(Msg::SOCIAL_WX_CODE_LOGIN, rq);
        return link.Await(Msg::LOGIN);
    };
}

// Yields 0 for every reply that carries no player, so callers can test for a value above 0. The
// content may come as an object or as JSON text, and the player inside it is JSON text again.
// Parsing is told not to throw: broken text gives a discarded value, which fails the is_object
// test and ends as 0.
int32_t PlayerIdOf(const JsonValue& reply) {
    if (reply.value("state", "") != "success") return 0;
    const JsonValue content = reply["content"].is_string()
                                  ? JsonValue::parse(reply["content"].get<std::string>(), nullptr, false)
                                  : reply["content"];
    if (!content.is_object() || !content.contains("player") || !content["player"].is_string()) return 0;
    const JsonValue player = JsonValue::parse(content["player"].get<std::string>(), nullptr, false);
    return player.is_object() ? player.value("id", 0) : 0;
}

TEST(AccountdLoginProof, OnlyAProofForTheNamedAccountGetsTheSocialOrStorePlayer) {
    AccountdChild server;
    ASSERT_GT(server.port(), 0) << server.Errors();
    // Frames are scrambled in this process with this key, so it must be the one the child got
    // through its environment.
    TEncryption::SetKey(test::kTestKey);

    struct Kind {
        const char* name;
        SocialType type;
        LoginFlow login;
        bool proofNamesTheAccount = false;  // a code logs in as whoever it was issued to
    };
    const Kind kinds[] = {
        {"QQ", SocialType::QQ, Direct(SocialType::QQ)},
        {"Apple", SocialType::Apple, Direct(SocialType::Apple)},
        {"TapTap", SocialType::TapTap, Direct(SocialType::TapTap)},
        {"HuaWei", SocialType::HuaWei, Direct(SocialType::HuaWei)},
        {"233 fast login", SocialType::Garden233, Direct(SocialType::Garden233)},
        {"233 checked", SocialType::Garden233,
         Checked(SocialType::Garden233, Msg::CHANNEL_GARDEN233_VERIFY_ID, UidAndSid)},
        {"XiaoMi", SocialType::XiaoMi, Checked(SocialType::XiaoMi, Msg::CHANNEL_XIAOMI_LOGIN_CHECK, UidAndSid)},
        {"Oppo", SocialType::Oppo,
         Checked(SocialType::Oppo, Msg::CHANNEL_OPPO_LOGIN_CHECK_SSOID,
                 [](const std::string& id, const std::string& proof) {
                     return BaseConn::BuildArgText(JsonValue{{"ssoid", id}, {"token", proof}}.dump());
                 })},
        {"Vivo", SocialType::Vivo,
         Checked(SocialType::Vivo, Msg::CHANNEL_VIVO_PRE_VERIFY_ID,
                 [](const std::string& id, const std::string& proof) {
                     return BaseConn::BuildArgText(JsonValue{{"openid", id}, {"authtoken", proof}}.dump());
                 })},
        {"WeChat code", SocialType::WX, WeChatCode(), true},
    };
    struct Proof {
        const char* name;
        std::function<std::string(int32_t type, const std::string& id)> make;
        bool getsThePlayer;
    };
    // The valid proof leads, since it sets the owner the others are checked against. The
    // wrong-platform proof is minted for type 2, or for 5 when the kind itself is 2, so it never
    // matches by chance.
    const Proof proofs[] = {
        {"valid", [](int32_t t, const std::string& id) { return Mint(t, id); }, true},
        {"forged", [](int32_t t, const std::string& id) { return Mint(t, id, test::kForgerKey); }, false},
        {"for another id", [](int32_t t, const std::string&) { return Mint(t, "someone.else"); }, false},
        {"for another platform", [](int32_t t, const std::string& id) { return Mint(t == 2 ? 5 : 2, id); }, false},
        {"none", [](int32_t, const std::string&) { return std::string(); }, false},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The id is built from the first letter and the type number. Both 233 kinds therefore
        // share one id and meet the same account, once directly and once through the check.
        const std::string id = std::string("acct-") + k.name[0] + std::to_string(T(k.type));
        int32_t owner = 0;
        for (const Proof& p : proofs) {
            SCOPED_TRACE(p.name);
            // Each proof gets a new connection, so a refused one is not tried on a link that is
            // already logged in.
            RawLink link(server.port());
            ASSERT_TRUE(link.connected());
            const auto reply = k.login(link, id, p.make(T(k.type), id));
            if (!p.getsThePlayer) {
                // A refused check sends no login at all; a login that came
                // never gets the owner's player.
                if (!reply) continue;
                // A failed reply counts as player 0, which differs from the owner because the
                // valid proof gave an id above 0.
                EXPECT_NE(PlayerIdOf(*reply), owner) << reply->dump();
                // The exception is a WeChat code minted for "someone.else": it is a good code for
                // that account, so the login may succeed, only not as the owner.
                if (!k.proofNamesTheAccount || std::string_view(p.name) != "for another id") {
                    EXPECT_EQ(reply->value("state", ""), "failed") << reply->dump();
                }
                continue;
            }
            ASSERT_TRUE(reply);
            const int32_t player = PlayerIdOf(*reply);
            EXPECT_GT(player, 0) << reply->dump();
            owner = player;
        }
        // The owner logs in again with its proof and gets the same player.
        RawLink again(server.port());
        const auto reply = k.login(again, id, Mint(T(k.type), id));
        ASSERT_TRUE(reply);
        EXPECT_EQ(PlayerIdOf(*reply), owner);
    }
    EXPECT_TRUE(server.running());
    const std::string errors = server.Errors();
    for (const Kind& k : kinds) {
        const std::string id = std::string("acct-") + k.name[0] + std::to_string(T(k.type));
        // The search works because Mint gives the same text for the same type and id, so this is
        // the valid proof sent above.
        EXPECT_EQ(errors.find(Mint(T(k.type), id)), std::string::npos) << "a proof reached the log";
    }
    TEncryption::ClearKey();
}

TEST(AccountdLoginProof, WithoutAPlatformKeyEveryPlatformLoginIsRefusedUnlessTrustIsSwitchedOn) {
    struct Case {
        const char* name;
        AccountdChild::Options options;
        bool loggedIn;
    };
    // The false in each case leaves the platform key out of the server's environment; the two
    // differ only in the command line switch.
    const Case cases[] = {
        {"no key", {{}, false}, false},
        {"no key, development trust", {{"--trust-platform-ids"}, false}, true},
    };
    TEncryption::SetKey(test::kTestKey);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AccountdChild server(c.options);
        ASSERT_GT(server.port(), 0) << server.Errors();
        RawLink link(server.port());
        // The proof is correctly minted with the tests' key, so a refusal comes from the server
        // having no key to check it with.
        const auto reply = DirectLogin(link, T(SocialType::QQ), "qq-open-id", Mint(T(SocialType::QQ), "qq-open-id"));
        ASSERT_TRUE(reply);
        EXPECT_EQ(PlayerIdOf(*reply) > 0, c.loggedIn) << reply->dump();
        // The word must appear in the error output exactly when the switch is on: trusting ids has
        // to be announced, and a normal start must not mention it.
        EXPECT_EQ(server.Errors().find("trust") != std::string::npos, c.loggedIn) << server.Errors();
    }
    TEncryption::ClearKey();
}

}  // namespace
}  // namespace game

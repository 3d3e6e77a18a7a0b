#include <gtest/gtest.h>

#include <string>

#include "account/net/CredentialMask.h"

namespace game {
namespace {

TEST(CredentialMask, HidesCredentialValuesAtAnyDepthAndNothingElse) {
    struct Case {
        const char* label;
        std::string text;
        std::string masked;
    } cases[] = {
        {"plain document", R"({"id":7,"ppw":"s3cret","nickname":"ppw"})", R"({"id":7,"ppw":"***","nickname":"ppw"})"},
        {"every key", R"({"account_pw":"a","social_pw":"b","password":"c"})",
         R"({"account_pw":"***","social_pw":"***","password":"***"})"},
        {"spaces around the colon", R"({ "password" : "x y" })", R"({ "password" : "***" })"},
        {"escaped quote inside", R"({"ppw":"a\"b","id":1})", R"({"ppw":"***","id":1})"},
        {"backslash at the end", R"({"ppw":"a\\","id":1})", R"({"ppw":"***","id":1})"},
        {"number value", R"({"password":123456,"id":1})", R"({"password":***,"id":1})"},
        {"document in a string", R"({"0":"{\"ppw\":\"s3cret\",\"id\":7}"})", R"({"0":"{\"ppw\":\"***\",\"id\":7}"})"},
        {"escaped quote one level down", R"({"0":"{\"ppw\":\"a\\\"b\",\"id\":7}"})",
         R"({"0":"{\"ppw\":\"***\",\"id\":7}"})"},
        {"two levels down", R"({"0":"{\"1\":\"{\\\"ppw\\\":\\\"deep\\\"}\"}"})",
         R"({"0":"{\"1\":\"{\\\"ppw\\\":\\\"***\\\"}\"}"})"},
        {"key as a value only", R"({"0":"password"})", R"({"0":"password"})"},
        {"longer key", R"({"ppw2":"keep"})", R"({"ppw2":"keep"})"},
        {"cut short", R"({"ppw":"s3cr)", R"({"ppw":"***)"},
        {"not json", R"(garbage "ppw":"x" tail)", R"(garbage "ppw":"***" tail)"},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MaskCredentials(c.text), c.masked);
    }
}

}  // namespace
}  // namespace game

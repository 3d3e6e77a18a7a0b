/*
 * Pins down, case by case, how credentials are masked in text and how a message body is prepared
 * for logging. Both tests are tables of input and exact expected output, with the label naming the
 * failing row. The masking works on text that need not be valid JSON, and the logging form builds
 * on it by adding a length, escapes and a size limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "wire/net/CredentialMask.h"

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
        {"key in upper case", R"({"PPW":"x","Password":"y"})", R"({"PPW":"***","Password":"***"})"},
        {"key spelled with escapes", R"({"\u0070pw":"x","id":1})", R"({"\u0070pw":"***","id":1})"},
        {"escaped key one level down", R"({"0":"{\"\\u0050PW\":\"s3cret\"}"})", R"({"0":"{\"\\u0050PW\":\"***\"}"})"},
        {"an escape that is no letter", R"({"p\u00e9w":"keep"})", R"({"p\u00e9w":"keep"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(MaskCredentials(c.text), c.masked);
    }
}

// The length is that of the original text: {"ppw":"secret"} is reported as 16 bytes though its
// masked form has 13.
TEST(CredentialMask, ALoggedBodyIsItsLengthAndABoundedEscapedMaskedPrefix) {
    struct Case {
        const char* label;
        std::string text;
        std::string logged;
    };
    // In the last row the limit leaves one byte after the letters, but the next character takes
    // three in UTF-8, so the prefix ends one byte early. Its two characters add 6 bytes to
    // MAX_LOGGED_BODY - 1, hence the + 5. The newline and escape bytes come out as \x0a and \x1b,
    // which keeps a body on one log line.
    const Case cases[] = {
        {"short body", R"({"0":1})", R"((7 bytes) {"0":1})"},
        {"a forged line and colour", "{\"0\":\"a\nERROR fake\x1b[31m\"}",
         R"((25 bytes) {"0":"a\x0aERROR fake\x1b[31m"})"},
        {"credential masked before the cut", R"({"ppw":"secret"})", R"((16 bytes) {"ppw":"***"})"},
        {"long body cut", std::string(1000, 'a'), "(1000 bytes) " + std::string(MAX_LOGGED_BODY, 'a') + "..."},
        {"a secret past the cut", std::string(300, ' ') + R"({"ppw":"secret"})",
         "(316 bytes) " + std::string(MAX_LOGGED_BODY, ' ') + "..."},
        {"no cut inside a character", std::string(MAX_LOGGED_BODY - 1, 'a') + "坦克",
         "(" + std::to_string(MAX_LOGGED_BODY + 5) + " bytes) " + std::string(MAX_LOGGED_BODY - 1, 'a') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(BodyForLog(c.text), c.logged);
    }
}

}  // namespace
}  // namespace game

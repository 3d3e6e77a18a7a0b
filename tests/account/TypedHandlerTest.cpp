/*
 * Pins down how the JSON text of a message turns into typed handler arguments, first through MH
 * and then in JsonTokenReader alone. Handle runs one text through a handler of the given argument
 * types and returns the values it got, or nothing when reading failed; One does the same for a
 * single argument. Three outcomes are kept apart: a converted value, a default for a kind that has
 * no conversion, and a failure, which leaves the handler uncalled.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "wire/dispatch/JsonTokenReader.h"
#include "wire/dispatch/MH.h"
#include "tests/account/AccountTestSupport.h"

namespace game {
namespace {

enum class Code16 : uint16_t { Success = 0, Third = 3, Big = 65535 };
enum class Team32 : int32_t { None = 0, Red = 2, Far = -7 };

struct Barrage {
    std::string content;
    int32_t type = 0;
    friend void from_json(const nlohmann::json& j, Barrage& b) {
        // at() throws for an absent key and get_to for a wrong kind, so {"content":1} fails here
        // without a look at type.
        j.at("content").get_to(b.content);
        j.at("type").get_to(b.type);
    }
};

// Runs a handler of the given argument types over a text: the values it was
// called with, or nothing when the message failed.
template <typename... T>
std::optional<std::tuple<T...>> Handle(std::string_view json) {
    test::RecordingConn conn;
    std::optional<std::tuple<T...>> got;
    // got doubles as the sign that the handler ran, so a failure after the call and a silent lack
    // of a call are both caught.
    MH<BaseConn, T...> handler([&](BaseConn&, T... v) { got.emplace(std::move(v)...); });
    try {
        handler.HandlerMsg(conn, json);
    } catch (const MsgArgumentError&) {
        EXPECT_FALSE(got) << "called although reading failed";
        return std::nullopt;
    }
    EXPECT_TRUE(got) << "neither called nor failed";
    return got;
}

template <typename T>
std::optional<T> One(std::string_view json) {
    // An empty result means the message failed; a defaulted argument comes back as a value such as
    // 0.
    auto got = Handle<T>(json);
    if (!got) return std::nullopt;
    return std::get<0>(*got);
}

TEST(TypedHandler, ReadsValuesInTextOrderWhateverTheirKeys) {
    // Position decides, not the key: the bool takes 5 as true and the int32_t takes true as 1.
    EXPECT_EQ((Handle<bool, int32_t>(R"({"1":5,"0":true})")), (std::tuple<bool, int32_t>{true, 1}));
    EXPECT_EQ((Handle<int32_t>(R"({"0":4,"1":5,"2":6})")), std::tuple<int32_t>{4});
    EXPECT_EQ((Handle<std::string, int32_t, bool, int32_t, std::string>(R"({"0":"a","1":2,"2":false,"3":-4,"4":"e"})")),
              (std::tuple<std::string, int32_t, bool, int32_t, std::string>{"a", 2, false, -4, "e"}));
}

TEST(TypedHandler, EmptyTextCallsWithDefaults) {
    // Empty text is a call with defaults, whereas {} has no values to give and fails in the test
    // further down.
    EXPECT_EQ((Handle<Code16, std::string>("")), (std::tuple<Code16, std::string>{Code16::Success, ""}));
    EXPECT_EQ((Handle<bool, int32_t, JsonValue>("")), (std::tuple<bool, int32_t, JsonValue>{false, 0, nullptr}));
}

TEST(TypedHandler, HandlerWithoutArgumentsIgnoresTheText) {
    test::RecordingConn conn;
    int calls = 0;
    MH<BaseConn> handler([&](BaseConn&) { ++calls; });
    // With no arguments to fill, the content of the text does not matter, so even broken text gets
    // its call.
    handler.HandlerMsg(conn, "not json at all");
    handler.HandlerMsg(conn, "");
    EXPECT_EQ(calls, 2);
}

TEST(TypedHandler, MissingOrUntypableArgumentFailsTheMessage) {
    struct Case {
        std::string_view json;
        std::string_view why;
    };
    // Each text is read as two int32_t. 3000000000 and 2147483648.0 lie above 2147483647 and must
    // fail instead of wrapping.
    const Case cases[] = {
        {R"({"0":1})", "second value missing"},
        {R"({})", "no values"},
        {R"({"0":null,"1":2})", "null"},
        {R"({"0":1,"1":"x"})", "text that is no JSON for an int"},
        {R"({"0":1,"1":3000000000})", "64-bit value for an int"},
        {R"({"0":1,"1":2147483648.0})", "double beyond int range"},
        {R"({"0":1,)", "malformed text"},
        {R"({"0" 1,"1":2})", "no colon"},
        {R"([1])", "array with one value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_FALSE((Handle<int32_t, int32_t>(c.json)));
    }
}

TEST(TypedHandler, FailureNamesTheArgument) {
    test::RecordingConn conn;
    MH<BaseConn, int32_t, int32_t> handler([](BaseConn&, int32_t, int32_t) {});
    try {
        handler.HandlerMsg(conn, R"({"0":1})");
        FAIL() << "no failure";
    } catch (const MsgArgumentError& e) {
        EXPECT_NE(std::string(e.what()).find("参数\"1\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("参数缺失"), std::string::npos) << e.what();
    }
}

TEST(TypedHandler, IntegersConvertFromNumbersBooleansAndJsonText) {
    struct Case {
        std::string_view json;
        std::optional<int32_t> expected;
    };
    // Doubles round to the nearest integer and halves go to the even one: 2.5 gives 2, 3.5 gives
    // 4, -2.5 gives -2. Text is read as an integer, so "7" works but "7.5" fails. An object or
    // array has no conversion and gives 0 instead of failing.
    const Case cases[] = {
        {R"({"0":7})", 7},
        {R"({"0":"7"})", 7},
        {R"({"0":-2147483648})", INT32_MIN},
        {R"({"0":2.5})", 2},
        {R"({"0":3.5})", 4},
        {R"({"0":-2.5})", -2},
        {R"({"0":1e2})", 100},
        {R"({"0":true})", 1},
        {R"({"0":false})", 0},
        {R"({"0":"7.5"})", std::nullopt},
        {R"({"0":"\"7\""})", std::nullopt},
        {R"({"0":{"a":1}})", 0},
        {R"({"0":[1]})", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(One<int32_t>(c.json), c.expected);
    }
}

TEST(TypedHandler, BooleansStringsAndCharacters) {
    EXPECT_EQ(One<bool>(R"({"0":5})"), true);
    EXPECT_EQ(One<bool>(R"({"0":0.0})"), false);
    EXPECT_EQ(One<bool>(R"({"0":"true"})"), true);
    EXPECT_EQ(One<bool>(R"({"0":"yes"})"), std::nullopt);

    EXPECT_EQ(One<std::string>(R"({"0":"坦克\u4e2d\n"})"), "坦克中\n");
    // The two escapes are a surrogate pair: d83d and de00 join to U+1F600, four bytes in UTF-8.
    EXPECT_EQ(One<std::string>(R"({"0":"\ud83d\ude00"})"), "\xF0\x9F\x98\x80");
    EXPECT_EQ(One<std::string>(R"({"0":12})"), "12");
    EXPECT_EQ(One<std::string>(R"({"0":0.25})"), "0.25");
    EXPECT_EQ(One<std::string>(R"({"0":true})"), "True");
    EXPECT_EQ(One<std::string>("{\"0\":\"raw\x01control\"}"), "raw\x01control");

    // A character argument takes the first character of a string or the code of a number, 65 being
    // 'A'; an empty string has no first character and fails.
    EXPECT_EQ(One<char>(R"({"0":"Zed"})"), 'Z');
    EXPECT_EQ(One<char16_t>(R"({"0":"中文"})"), u'中');
    EXPECT_EQ(One<char>(R"({"0":65})"), 'A');
    EXPECT_EQ(One<char>(R"({"0":""})"), std::nullopt);
}

TEST(TypedHandler, EnumsTakeNumbersThroughTheirUnderlyingType) {
    EXPECT_EQ(One<Code16>(R"({"0":3})"), Code16::Third);
    EXPECT_EQ(One<Code16>(R"({"0":65535})"), Code16::Big);
    EXPECT_EQ(One<Code16>(R"({"0":"3"})"), Code16::Third);
    // Values out of range for uint16_t fail instead of wrapping, here to 65535 and below to 0.
    EXPECT_EQ(One<Code16>(R"({"0":-1})"), std::nullopt);
    EXPECT_EQ(One<Code16>(R"({"0":65536})"), std::nullopt);
    EXPECT_EQ(One<Team32>(R"({"0":-7})"), Team32::Far);
    // No conversion from these kinds: the default.
    EXPECT_EQ(One<Team32>(R"({"0":true})"), Team32::None);
    // 2 would be Red, but a double is not converted to an enum even when it is whole.
    EXPECT_EQ(One<Team32>(R"({"0":2.0})"), Team32::None);
}

TEST(TypedHandler, RecordsListsAndMapsTravelAsJsonText) {
    // The argument is a JSON string whose content is JSON again, hence the escaped quotes; that
    // content is parsed into the target type.
    const auto doc = One<JsonValue>(R"({"0":"{\"a\":1,\"b\":[true]}"})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(*doc, JsonValue::parse(R"({"a":1,"b":[true]})"));
    EXPECT_EQ(doc->begin().key(), "a");

    const auto barrage = One<Barrage>(R"({"0":"{\"content\":\"冲！\",\"type\":2}"})");
    ASSERT_TRUE(barrage);
    EXPECT_EQ(barrage->content, "冲！");
    EXPECT_EQ(barrage->type, 2);

    EXPECT_EQ(One<std::vector<int32_t>>(R"({"0":"[3,1,2]"})"), (std::vector<int32_t>{3, 1, 2}));
    // JSON keys are strings, so "10" and "2" are turned into integers, and the map orders them as
    // 2, 10. A key such as "x" fails below.
    EXPECT_EQ((One<std::map<int32_t, std::vector<std::string>>>(R"({"0":"{\"10\":[\"a\"],\"2\":[]}"})")),
              (std::map<int32_t, std::vector<std::string>>{{2, {}}, {10, {"a"}}}));
    EXPECT_EQ((One<std::map<std::string, std::string>>(R"({"0":"{\"k\":\"v\"}"})")),
              (std::map<std::string, std::string>{{"k", "v"}}));

    // A null reference travels as "null" and comes back as the default.
    EXPECT_EQ(One<std::vector<int32_t>>(R"({"0":"null"})"), std::vector<int32_t>{});
    // Text that is no JSON, or JSON of the wrong shape, fails.
    EXPECT_EQ(One<std::vector<int32_t>>(R"({"0":"[1,"})"), std::nullopt);
    EXPECT_EQ(One<Barrage>(R"({"0":"{\"content\":1}"})"), std::nullopt);
    EXPECT_EQ((One<std::map<int32_t, int32_t>>(R"({"0":"{\"x\":1}"})")), std::nullopt);
}

TEST(JsonTokenReader, ReadsTokensAndWholeValues) {
    JsonTokenReader reader(R"( {"a" : [1, -2.5e1, "s"], "b":{"c":null}, "d":true} )");
    JsonToken t;
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::StartObject);
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::PropertyName);
    EXPECT_EQ(t.text, "a");
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::StartArray);
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::Int32);
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::Double);
    EXPECT_EQ(t.number, -25.0);
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::String);
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::EndArray);
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.text, "b");
    // ReadValue takes the whole object in one step and gives its raw text, so the next Read is
    // already at the name "d".
    ASSERT_TRUE(reader.ReadValue(t));
    EXPECT_EQ(t.type, JsonTokenType::Document);
    EXPECT_EQ(t.text, R"({"c":null})");
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.text, "d");
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::Boolean);
    ASSERT_TRUE(reader.Read(t));
    EXPECT_EQ(t.type, JsonTokenType::EndObject);
    EXPECT_FALSE(reader.Read(t));
}

TEST(JsonTokenReader, SizesIntegersByWhatTheyNeed) {
    struct Case {
        std::string_view text;
        JsonTokenType type;
    };
    // An integer takes the smallest type that holds it: 2147483647 is the last Int32,
    // 9223372036854775807 the last Int64, and one more becomes a Double. A decimal point makes a
    // Double even of a whole 1.0.
    const Case cases[] = {
        {"2147483647", JsonTokenType::Int32},
        {"-2147483649", JsonTokenType::Int64},
        {"9223372036854775807", JsonTokenType::Int64},
        {"9223372036854775808", JsonTokenType::Double},
        {"1.0", JsonTokenType::Double},
        {"-0", JsonTokenType::Int32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonTokenReader reader(c.text);
        JsonToken t;
        ASSERT_TRUE(reader.Read(t));
        EXPECT_EQ(t.type, c.type);
    }
}

TEST(JsonTokenReader, MalformedTextThrowsWhereItIsRead) {
    const std::string_view cases[] = {"{\"a\" 1}", "[1 2]",      "{\"a\":tru}", "\"open",    "01",    "-",
                                      "1.",        "{\"a\":1}}", "\"\\x\"",     "\"\\u12\"", "{1:2}", "]"};
    for (std::string_view text : cases) {
        SCOPED_TRACE(text);
        JsonTokenReader reader(text);
        JsonToken t;
        // Reading goes on to the end because an error can come after a good value: {"a":1}} holds
        // a whole object before the extra brace.
        EXPECT_THROW(
            {
                while (reader.ReadValue(t)) {
                }
            },
            JsonReadError);
    }
    // Only what is read is checked.
    JsonTokenReader lazy(R"({"0":1, garbage)");
    JsonToken t;
    // Three reads take the brace, the name and the 1, and stop before the garbage.
    EXPECT_TRUE(lazy.Read(t));
    EXPECT_TRUE(lazy.Read(t));
    EXPECT_TRUE(lazy.Read(t));
    EXPECT_EQ(t.integer, 1);
}

TEST(JsonTokenReader, DeepNestingIsRefused) {
    // One bracket more than MAX_DEPTH goes one level past the limit, and the refusal is the same
    // JsonReadError as for malformed text.
    const std::string deep(JsonTokenReader::MAX_DEPTH + 1, '[');
    JsonTokenReader reader(deep);
    JsonToken t;
    EXPECT_THROW(reader.ReadValue(t), JsonReadError);
}

}  // namespace
}  // namespace game

/*
 * Pins the bytes that go over the wire and the key that scrambles them. Arguments become a JSON
 * text with positional keys, BuildBody puts the two-byte message id in front, and TEncryption XORs
 * the whole body with a repeating 16-byte key; receiving runs the same steps backwards. The key is
 * static state of TEncryption, so the first fixture installs the test key around each test, while
 * the second starts without one to check how it is loaded.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "wire/net/BaseConn.h"
#include "wire/net/Msg.h"
#include "wire/net/MsgBody.h"
#include "wire/net/TEncryption.h"
#include "tests/account/AccountTestSupport.h"

namespace game {
namespace {

using test::Bytes;
using test::kTestKey;
using test::RecordingConn;
using test::ToBytes;

// The values sit on both sides of the accepted range: 65535 is the largest enum value that can be
// sent, while 65536 and -1 are refused.
enum class Color : int32_t { Red = 3, Wide = 65535, TooWide = 65536, Negative = -1 };

struct BarrageRecord {
    int id;
    std::string text;
    Color color;
};
// nlohmann finds this by argument-dependent lookup, so it must stay in the namespace of
// BarrageRecord. The ordered type keeps the fields in the order written here, and the enum goes
// out as its number.
void to_json(nlohmann::ordered_json& j, const BarrageRecord& r) {
    j = {{"id", r.id}, {"text", r.text}, {"color", r.color}};
}

class WireFormat : public ::testing::Test {
protected:
    void SetUp() override { TEncryption::SetKey(kTestKey); }
    void TearDown() override { TEncryption::ClearKey(); }
    RecordingConn conn;
};

// With no arguments the body ends after the id: no empty JSON object and no terminator follow.
TEST_F(WireFormat, HeartbeatBodyIsTheIdAloneScrambled) {
    conn.Send(Msg::HEARTBEAT);
    ASSERT_EQ(conn.sent.size(), 1u);
    EXPECT_EQ(conn.sent[0], Bytes({
                                0x66,  // 0x3C ^ key[0] 0x5A: id 60, low byte
                                0xC3,  // 0x00 ^ key[1] 0xC3: high byte
                            }));
}

// The plain body is checked before the scrambled one, so a failure tells which stage broke. The id
// is little-endian, 301 = 0x012D giving 2D 01, and the key index starts at the id, so the text
// begins at key[2].
TEST_F(WireFormat, SignInWithTrueIsIdThenPositionalJson) {
    EXPECT_EQ(BuildBody(Msg::SIGNREWARD_REQUESTTODAY_AD, BaseConn::BuildArgText(true)),
              Bytes({0x2D, 0x01,                                           // id 301
                     '{', '"', '0', '"', ':', 't', 'r', 'u', 'e', '}'}));  // {"0":true}, L = 12
    conn.Send(Msg::SIGNREWARD_REQUESTTODAY_AD, true);
    ASSERT_EQ(conn.sent.size(), 1u);
    EXPECT_EQ(conn.sent[0], Bytes({
                                0x77, 0xC2,              // id 2D 01 ^ key[0..1]
                                0x6C, 0xAA, 0x11, 0xBC,  // { " 0 " ^ key[2..5]
                                0x71, 0x84, 0x44, 0x78,  // : t r u ^ key[6..9]
                                0x82, 0x0F,              // e } ^ key[10..11]
                            }));
}

TEST_F(WireFormat, ScrambleIndexWrapsEverySixteenBytesAndUndoesItself) {
    // XOR with zero yields the key itself, so a body of zeros shows which key byte each position
    // uses; 20 bytes reach past the wrap at 16.
    Bytes body(20, 0x00);
    TEncryption::Encrypt(body);
    for (size_t i = 0; i < body.size(); ++i) EXPECT_EQ(body[i], kTestKey[i % 16]) << "byte " << i;
    EXPECT_EQ(body[16], kTestKey[0]);
    EXPECT_EQ(body[17], kTestKey[1]);

    const Bytes plain = ToBytes("any body at all, longer than one key");
    Bytes twice = plain;
    // Encrypt works in place and passes its buffer on, so both passes run over `twice`; the second
    // XOR with the same key bytes cancels the first.
    TEncryption::Decrypt(TEncryption::Encrypt(twice));
    EXPECT_EQ(twice, plain);

    Bytes text = TEncryption::EncryptString("坦克");
    EXPECT_EQ(TEncryption::DecryptString(text), "坦克");
}

// The send queue scrambles a body in the pieces its chunks cut it into:
// each piece, scrambled at its offset, must match the whole body scrambled.
TEST_F(WireFormat, APieceScrambledAtItsOffsetMatchesTheSameBytesOfTheWholeBody) {
    Bytes plain(200);
    // Since 31 is odd, the 200 values are all different modulo 256, so a piece taken from the
    // wrong place cannot match by repetition.
    for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<uint8_t>(i * 31 + 7);
    Bytes whole = plain;
    TEncryption::Encrypt(whole);
    struct Case {
        size_t offset, size;
    };
    // The cases sit around the 16-byte wrap: 3+13 ends exactly on it, 3+14 goes one byte past,
    // 15+2 straddles it, and 199+1 is the last byte alone, using key[199 % 16] = key[7]. The empty
    // piece must be accepted too.
    for (const Case c : {Case{0, 0}, Case{0, 1}, Case{0, 16}, Case{0, 200}, Case{3, 13}, Case{3, 14}, Case{15, 2},
                         Case{16, 16}, Case{17, 47}, Case{31, 169}, Case{199, 1}}) {
        SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
        Bytes piece(plain.begin() + static_cast<long>(c.offset), plain.begin() + static_cast<long>(c.offset + c.size));
        const Bytes expected(whole.begin() + static_cast<long>(c.offset),
                             whole.begin() + static_cast<long>(c.offset + c.size));
        // The filler shows that EncryptInto overwrites its target instead of XORing into what is
        // already there.
        Bytes copied(c.size, 0xEE);
        TEncryption::EncryptInto(copied, plain.data() + c.offset, c.offset);
        EXPECT_EQ(copied, expected) << "scrambled while copied";
        TEncryption::EncryptAt(piece, c.offset);
        EXPECT_EQ(piece, expected) << "scrambled in place";
    }
}

// BuildArgText() has to return an empty text, not "{}", for the first body to end at its id. The
// second passes the empty text directly; its id 2800 is 0x0AF0, low byte first.
TEST_F(WireFormat, MessageWithoutArgumentsHasNoArgumentText) {
    EXPECT_EQ(BuildBody(Msg::DAILY_REFRESH, BaseConn::BuildArgText()), Bytes({0x28, 0x00}));
    EXPECT_EQ(BuildBody(Msg::TASK_REFRESH, ""), Bytes({0xF0, 0x0A}));
}

// Ints, bools, floats, strings, characters and enums are written as plain JSON values. An int64, a
// double, a list, a map or an object is first turned into JSON text and then sent as a string,
// which is why its inner quotes are escaped. Null pointers and an empty optional become the string
// "null", not a JSON null; a filled optional follows the rule of its value.
TEST_F(WireFormat, EachKindOfArgumentIsWrittenByItsRule) {
    // Integer keys must come out as the names of an object; nlohmann on its own writes such a map
    // as an array of pairs.
    const std::map<int, std::string> checksums = {{1, "A1"}, {2, "B2"}};
    nlohmann::ordered_json doc;
    doc["social_type"] = 11;
    doc["token"] = "t";
    const char* nullText = nullptr;
    // The lowest int is spelled -2147483647 - 1 because 2147483648 does not fit an int: the plain
    // literal would have a wider type and fall under the rule for int64.
    struct Case {
        const char* kind;
        std::string text;
        std::string expected;
    } cases[] = {
        {"int", BaseConn::BuildArgText(7), R"({"0":7})"},
        {"negative int", BaseConn::BuildArgText(-2147483647 - 1), R"({"0":-2147483648})"},
        {"bool", BaseConn::BuildArgText(false), R"({"0":false})"},
        {"string", BaseConn::BuildArgText(std::string("ab")), R"({"0":"ab"})"},
        {"empty string", BaseConn::BuildArgText(""), R"({"0":""})"},
        {"null string", BaseConn::BuildArgText(nullText), R"({"0":"null"})"},
        {"char", BaseConn::BuildArgText('A'), R"({"0":65})"},
        {"wide char", BaseConn::BuildArgText(u'中'), R"({"0":20013})"},
        {"float", BaseConn::BuildArgText(1.5f), R"({"0":1.5})"},
        {"whole float", BaseConn::BuildArgText(2.0f), R"({"0":2.0})"},
        {"short float", BaseConn::BuildArgText(0.1f), R"({"0":0.1})"},
        {"enum", BaseConn::BuildArgText(Color::Red), R"({"0":3})"},
        {"enum at u16 max", BaseConn::BuildArgText(Color::Wide), R"({"0":65535})"},
        {"int64 as text", BaseConn::BuildArgText(int64_t{5}), R"({"0":"5"})"},
        {"double as text", BaseConn::BuildArgText(2.5), R"({"0":"2.5"})"},
        {"list", BaseConn::BuildArgText(std::vector<int>{1, 2}), R"({"0":"[1,2]"})"},
        {"map", BaseConn::BuildArgText(checksums), R"({"0":"{\"1\":\"A1\",\"2\":\"B2\"}"})"},
        {"document", BaseConn::BuildArgText(doc), R"({"0":"{\"social_type\":11,\"token\":\"t\"}"})"},
        {"record", BaseConn::BuildArgText(BarrageRecord{9, "好", Color::Red}),
         R"({"0":"{\"id\":9,\"text\":\"好\",\"color\":3}"})"},
        {"null", BaseConn::BuildArgText(nullptr), R"({"0":"null"})"},
        {"empty optional", BaseConn::BuildArgText(std::optional<int>{}), R"({"0":"null"})"},
        {"optional int", BaseConn::BuildArgText(std::optional<int>{4}), R"({"0":4})"},
        {"null first", BaseConn::BuildArgText(nullptr, 1), R"({"0":"null","1":1})"},
        {"six", BaseConn::BuildArgText(0, 1, 2, 3, 4, 5), R"({"0":0,"1":1,"2":2,"3":3,"4":4,"5":5})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(c.text, c.expected);
    }
}

TEST_F(WireFormat, EnumOutsideUnsignedSixteenBitsIsRefusedAndNothingSent) {
    EXPECT_THROW(conn.Send(Msg::TEST, Color::TooWide), std::overflow_error);
    // The bad value comes second here: a valid argument before it must not let a partial message
    // out.
    EXPECT_THROW(conn.Send(Msg::TEST, 1, Color::Negative), std::overflow_error);
    EXPECT_TRUE(conn.sent.empty());
}

// Quotes, backslashes and the control characters with a short escape are escaped; 0x01 and the
// slash pass through unchanged. Each stray byte of a cut-off UTF-8 sequence becomes its own
// U+FFFD, so E5 9D gives two.
TEST_F(WireFormat, StringsEscapeOnlyWhatJsonNeeds) {
    EXPECT_EQ(BaseConn::BuildArgText(std::string("q\"b\\s\b t\t n\n f\f r\r c\x01 /")),
              "{\"0\":\"q\\\"b\\\\s\\b t\\t n\\n f\\f r\\r c\x01 /\"}");
    // Chinese text is plain UTF-8; the length counts bytes, not characters.
    const std::string text = BaseConn::BuildArgText(std::string("坦克大战"));
    EXPECT_EQ(text, "{\"0\":\"坦克大战\"}");
    // Two bytes of id, eight for {"0":""} and four characters of three bytes each: 22 in all.
    EXPECT_EQ(BuildBody(Msg::BARRAGES_REQUEST, text).size(), 2u + 8u + 12u);
    // A broken UTF-8 sequence never reaches the server's parser.
    EXPECT_EQ(BaseConn::BuildArgText(std::string("a\xE5\x9D")), "{\"0\":\"a\xEF\xBF\xBD\xEF\xBF\xBD\"}");
}

TEST_F(WireFormat, ReceivedBodyIsUnscrambledBeforeTheHandlerSeesIt) {
    std::optional<MsgBody> got;
    std::string text;
    conn.onReceive = [&](BaseConn&, std::span<const uint8_t> body) {
        got = ReadBody(body);
        // The text is copied inside the handler because ReadBody's result only views the received
        // bytes; after Feed the test reads no more than the id from `got`.
        if (got) text = std::string(got->text);
    };
    Bytes body = BuildBody(Msg::COMMON_ALERT_INFO, R"({"0":"你好"})");
    TEncryption::Encrypt(body);
    conn.Feed(body);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->id, Msg::COMMON_ALERT_INFO);
    EXPECT_EQ(text, R"({"0":"你好"})");
    // One byte cannot hold the two-byte id, so there is no message to return.
    EXPECT_FALSE(ReadBody(Bytes{0x01}));
}

TEST_F(WireFormat, BodyWithoutListenerIsLoggedWithCredentialsMasked) {
    test::LogCapture logs;
    // The credentials sit in JSON nested inside a JSON string, so masking has to recognise the
    // name with its quotes escaped, and must leave the neighbouring id readable.
    Bytes body = BuildBody(Msg::LOGIN, R"({"0":"{\"ppw\":\"s3cret\",\"id\":7}"})");
    TEncryption::Encrypt(body);
    conn.Feed(body);
    ASSERT_EQ(logs.Count("conn.OnReceive收到数据，但没任何监听："), 1);
    EXPECT_FALSE(logs.Contains("s3cret"));
    EXPECT_TRUE(logs.Contains(R"(\"id\":7)"));
}

// The key is a setting: an environment variable, or a file it names.
class KeySetting : public ::testing::Test {
protected:
    // A key left by an earlier test would make the HasKey checks meaningless.
    void SetUp() override { TEncryption::ClearKey(); }
    void TearDown() override { TEncryption::ClearKey(); }
};

TEST_F(KeySetting, ParsesOnlyThirtyTwoHexDigits) {
    EXPECT_EQ(TEncryption::ParseKey(test::kTestKeyHex), kTestKey);
    // Lower case and a trailing newline are accepted. The refused texts are empty, too short, too
    // long by two digits, and of the right length with a Z in it.
    EXPECT_EQ(TEncryption::ParseKey("5ac31788219e4bf0360de772b9641fa5\n"), kTestKey);
    for (const char* bad : {"", "5AC3", "5AC31788219E4BF0360DE772B9641FA5FF", "5AC31788219E4BF0360DE772B9641FZ5"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TEncryption::ParseKey(bad));
    }
}

TEST_F(KeySetting, ComesFromTheEnvironmentOrTheFileItNames) {
    {
        test::ScopedEnv key("GAME_ACCOUNT_KEY", std::string(test::kTestKeyHex));
        test::ScopedEnv file("GAME_ACCOUNT_KEY_FILE", std::nullopt);
        EXPECT_TRUE(TEncryption::EnsureKey());
        EXPECT_TRUE(TEncryption::HasKey());
    }
    // Without this the key from the environment would still be set, and the file would prove
    // nothing.
    TEncryption::ClearKey();
    // The process id keeps test programs running at the same time from sharing the file.
    const auto path = std::filesystem::temp_directory_path() /
                      ("account-key-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                       std::to_string(::getpid()) + ".txt");
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // EnsureKey reads it. The comment line and the blank line must be skipped to reach the key.
    std::ofstream(path) << "# shared with the account server\n\n" << test::kTestKeyHex << "\n";
    {
        test::ScopedEnv key("GAME_ACCOUNT_KEY", std::nullopt);
        test::ScopedEnv file("GAME_ACCOUNT_KEY_FILE", path.string());
        EXPECT_TRUE(TEncryption::EnsureKey());
        // A zero byte comes out as key[0], which shows that the key in use is the one from the
        // file.
        Bytes zero(1, 0x00);
        TEncryption::Encrypt(zero);
        EXPECT_EQ(zero[0], kTestKey[0]);
    }
    std::filesystem::remove(path);
}

TEST_F(KeySetting, MissingOrMalformedKeyIsAClearError) {
    struct Case {
        const char* label;
        std::optional<std::string> key;
        std::optional<std::string> file;
        const char* errorPart;
    } cases[] = {
        {"nothing set", std::nullopt, std::nullopt, "GAME_ACCOUNT_KEY"},
        {"short key", "ABCD", std::nullopt, "32位十六进制"},
        {"missing file", std::nullopt, "/nonexistent/account.key", "/nonexistent/account.key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::ScopedEnv key("GAME_ACCOUNT_KEY", c.key);
        test::ScopedEnv file("GAME_ACCOUNT_KEY_FILE", c.file);
        std::string error;
        EXPECT_FALSE(TEncryption::EnsureKey(&error));
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
        // A failed load must leave no key behind, not even a partial one.
        EXPECT_FALSE(TEncryption::HasKey());
    }
}

}  // namespace
}  // namespace game

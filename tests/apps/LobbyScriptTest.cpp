/*
 * Checks that ParseLobbyScript turns a text into either the full list of commands or a single
 * error, never both, since the result is a variant. The first test feeds one script that uses the
 * command forms together and reads each command's fields; the second feeds broken scripts and
 * checks the line number reported.
 */
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "apps/tankgame/LobbyScript.h"

namespace {

using tankgame::LobbyCommand;
using tankgame::LobbyScriptError;
using tankgame::ParseLobbyScript;
using Kind = LobbyCommand::Kind;

TEST(LobbyScript, EachCommandReadsItsArguments) {
    const auto parsed = ParseLobbyScript(
        "# consent, then the visitor login\n"
        "click UserAgreement/Dialog/Agree\n"
        "\n"
        "alert yes\r\n"
        "type Canvas/AccountView/Name  tanker one\n"
        "swipe 10 20.5 300 20.5 12\n"
        "tap 640 360\n"
        "wait 1.5\n"
        "until scene 1Home 30\n"
        "until alert 注意：游客登入 无法 5\n"
        "pause\n"
        "until line result: team 120\n"
        "tap ConstructRoot/62\n");
    ASSERT_TRUE(std::holds_alternative<std::vector<LobbyCommand>>(parsed));
    const auto& c = std::get<std::vector<LobbyCommand>>(parsed);
    ASSERT_EQ(c.size(), 11u);
    EXPECT_EQ(c[0].kind, Kind::Click);
    EXPECT_EQ(c[0].path, "UserAgreement/Dialog/Agree");
    EXPECT_EQ(c[0].line, 2);
    EXPECT_EQ(c[1].kind, Kind::Alert);
    EXPECT_TRUE(c[1].yes);
    EXPECT_EQ(c[1].line, 4);
    EXPECT_EQ(c[2].kind, Kind::Type);
    EXPECT_EQ(c[2].path, "Canvas/AccountView/Name");
    // The text is the rest of the line after the path: the two blanks before it are dropped, the
    // one inside it stays.
    EXPECT_EQ(c[2].text, "tanker one");
    EXPECT_EQ(c[3].kind, Kind::Swipe);
    EXPECT_FLOAT_EQ(c[3].y1, 20.5f);
    EXPECT_FLOAT_EQ(c[3].x2, 300);
    EXPECT_EQ(c[3].frames, 12);
    EXPECT_EQ(c[4].kind, Kind::Tap);
    EXPECT_FLOAT_EQ(c[4].x1, 640);
    EXPECT_EQ(c[5].kind, Kind::Wait);
    EXPECT_DOUBLE_EQ(c[5].seconds, 1.5);
    EXPECT_EQ(c[6].kind, Kind::UntilScene);
    EXPECT_EQ(c[6].text, "1Home");
    EXPECT_DOUBLE_EQ(c[6].seconds, 30);
    EXPECT_EQ(c[7].kind, Kind::UntilAlert);
    // For an alert or a line the last word is the time limit and everything before it is the text,
    // blanks included.
    EXPECT_EQ(c[7].text, "注意：游客登入 无法");
    EXPECT_DOUBLE_EQ(c[7].seconds, 5);
    EXPECT_EQ(c[8].kind, Kind::Pause);
    EXPECT_EQ(c[8].line, 11);
    EXPECT_EQ(c[9].kind, Kind::UntilLine);
    EXPECT_EQ(c[9].text, "result: team") << "a line's start may hold blanks";
    EXPECT_DOUBLE_EQ(c[9].seconds, 120);
    EXPECT_EQ(c[10].kind, Kind::TapEntity) << "a tap on a word that is no number taps where that entity is seen";
    EXPECT_EQ(c[10].path, "ConstructRoot/62");
}

TEST(LobbyScript, ABadLineStopsTheScriptAndNamesOnlyItsNumber) {
    // A scene name must be one word, unlike an alert or line text. Swipe frames must be a whole
    // number above zero, and a wait must be a number that is neither negative nor as large as 1e9.
    // A lone number after tap is half a position, not an entity.
    struct Case {
        const char* script;
        int line;
    } cases[] = {
        {"jump now", 1},
        {"click", 1},
        {"click A B", 1},
        {"wait 1\nalert maybe", 2},
        {"swipe 1 2 3 4", 1},
        {"swipe 1 2 3 4 0", 1},
        {"swipe 1 2 3 4 2.5", 1},
        {"tap 1", 1},
        {"tap 1 A", 1},
        {"tap A 1", 1},
        {"wait -1", 1},
        {"wait nan", 1},
        {"wait 1e9", 1},
        {"until scene 1Home", 1},
        {"until scene Two Words 3", 1},
        {"until menu X 3", 1},
        {"until line 3", 1},
        {"pause 3", 1},
        {"\n\n# fine\nuntil alert 5", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        const auto parsed = ParseLobbyScript(c.script);
        // ASSERT, because std::get on the wrong alternative would throw.
        ASSERT_TRUE(std::holds_alternative<LobbyScriptError>(parsed));
        const auto& error = std::get<LobbyScriptError>(parsed);
        EXPECT_EQ(error.line, c.line);
        EXPECT_FALSE(error.reason.empty());
    }
    // The extra word makes this line fail; the reason must not quote what the script said.
    const auto parsed = ParseLobbyScript("click <b>Secret</b> extra");
    ASSERT_TRUE(std::holds_alternative<LobbyScriptError>(parsed));
    EXPECT_EQ(std::get<LobbyScriptError>(parsed).reason.find("Secret"), std::string::npos);
}

}  // namespace

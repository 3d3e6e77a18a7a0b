/*
 * Checks the two texts that describe a matched battle: the vouch, which carries the players, their
 * password hashes and the room's setting, and the report, a prefixed line with one result row per
 * player. Each is written and read back to compare fields. The readers are then given texts that
 * each break a rule, and must return an empty result for them instead of a partly filled one.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/Hash.h"
#include "wire/battle/MatchedBattle.h"

namespace game {
namespace {

// Makes a player with valid fields, so a test varies only the id and the password.
VouchedPlayer Player(int32_t id, const std::string& password) {
    VouchedPlayer p;
    p.id = id;
    p.nickname = "Tanker" + std::to_string(id);
    p.tank = 1;
    p.tankLevel = 3;
    p.shell = 1100;
    p.shellLevel = 2;
    // The salt is put in front of the password before hashing, so "secret-one" is stored as the
    // hash of "a1b2secret-one". Accepts has to join them in the same order to match.
    p.credentials.push_back({"a1b2", engine::Hash::Sha256Hex("a1b2" + password)});
    return p;
}

TEST(MatchedBattleVouch, RoundTripsAndChecksThePasswordAgainstTheStoredHash) {
    const std::string text = MatchedBattle::WriteVouch({Player(10001, "secret-one"), Player(10002, "secret-two")});
    EXPECT_EQ(text.find("secret-one"), std::string::npos) << "only the hash travels";
    const auto players = MatchedBattle::ReadVouch(text);
    ASSERT_TRUE(players);
    ASSERT_EQ(players->size(), 2u);
    const VouchedPlayer& first = players->front();
    EXPECT_EQ(first.id, 10001);
    EXPECT_EQ(first.nickname, "Tanker10001");
    EXPECT_EQ(first.tank, 1);
    EXPECT_EQ(first.tankLevel, 3);
    EXPECT_EQ(first.shell, 1100);
    EXPECT_EQ(first.shellLevel, 2);
    // Each player is checked against their own credential: the second player's password and an
    // empty one both fail for the first.
    EXPECT_TRUE(first.Accepts("secret-one"));
    EXPECT_FALSE(first.Accepts("secret-two"));
    EXPECT_FALSE(first.Accepts(""));
}

// The rules for one row are tried by spoiling one thing in an otherwise valid text, so a refusal
// points to that rule.
TEST(MatchedBattleVouch, RefusesEveryTextOutsideItsBounds) {
    const std::string cred = R"("ppw":[{"salt":"s","hash":"h"}])";
    // The row leaves out its id and its braces, so each case can put its own id in front and close
    // the object itself.
    const std::string row = R"("nickname":"n","tank":1,"tank_level":0,"shell":1100,"shell_level":0,)" + cred;
    // The id 4294967296 is 2 to the power of 32, which would turn into 0 if it were cut to 32
    // bits. A setting may be left out entirely, but once present it needs both a map and a true or
    // false for its bots.
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{"},
        {"no players", R"({"players":[]})"},
        {"players not a list", R"({"players":{}})"},
        {"an id below 1", R"({"players":[{"id":0,)" + row + "}]}"},
        {"an id too big", R"({"players":[{"id":4294967296,)" + row + "}]}"},
        {"the same id twice", R"({"players":[{"id":5,)" + row + R"(},{"id":5,)" + row + "}]}"},
        {"no credential",
         R"({"players":[{"id":5,"nickname":"n","tank":1,"tank_level":0,"shell":1,"shell_level":0,"ppw":[]}]})"},
        {"a credential without a hash",
         R"({"players":[{"id":5,"nickname":"n","tank":1,"tank_level":0,"shell":1,"shell_level":0,"ppw":[{"salt":"s"}]}]})"},
        {"a level out of range",
         R"({"players":[{"id":5,"nickname":"n","tank":1,"tank_level":-1,"shell":1,"shell_level":0,)" + cred + "}]}"},
        {"a nickname too long", R"({"players":[{"id":5,"nickname":")" + std::string(65, 'x') +
                                    R"(","tank":1,"tank_level":0,"shell":1,"shell_level":0,)" + cred + "}]}"},
        {"a setting that is not an object", R"({"players":[{"id":5,)" + row + R"(}],"setting":3})"},
        {"a map index past the last", R"({"players":[{"id":5,)" + row + R"(}],"setting":{"map":65,"bots":true}})"},
        {"a negative map index", R"({"players":[{"id":5,)" + row + R"(}],"setting":{"map":-1,"bots":true}})"},
        {"a setting without its bots", R"({"players":[{"id":5,)" + row + R"(}],"setting":{"map":3}})"},
        {"bots that are not a flag", R"({"players":[{"id":5,)" + row + R"(}],"setting":{"map":3,"bots":1}})"},
        {"seven players",
         [&] {
             // The seven rows have different ids, so it is their number that is refused and not a
             // repeated id.
             std::string t = R"({"players":[)";
             // Each row after the first gets a comma in front, which keeps the list valid JSON:
             // the text grows as {"id":1,...},{"id":2,...} and so on.
             for (int i = 1; i <= 7; ++i) t += (i > 1 ? "," : "") + (R"({"id":)" + std::to_string(i) + "," + row + "}");
             return t + "]}";
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MatchedBattle::ReadVouch(c.text));
    }
}

TEST(MatchedBattleVouch, CarriesTheRoomsMapAndBotsAndDefaultsWithoutThem) {
    // Bots are turned off because the default is on; a setting lost on the way would then show up
    // as a difference.
    const auto room = MatchedBattle::ReadMatchedVouch(MatchedBattle::WriteVouch({Player(10001, "pw")}, {5, false}));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->setting, (MatchedBattleSetting{5, false}));
    EXPECT_EQ(room->players.size(), 1u);

    // A vouch from a server that names no setting plays the host's own map with AI tanks.
    const std::string cred = R"("ppw":[{"salt":"s","hash":"h"}])";
    // Leaving out the whole setting is accepted and gives the defaults, whereas a setting that is
    // present but incomplete is refused.
    const auto plain = MatchedBattle::ReadMatchedVouch(
        R"({"players":[{"id":5,"nickname":"n","tank":1,"tank_level":0,"shell":1100,"shell_level":0,)" + cred + "}]}");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->setting, MatchedBattleSetting{});
    EXPECT_TRUE(plain->setting.addBots);
}

TEST(MatchedBattleReport, RoundTripsItsRows) {
    // The values stand for id, result, score, rank and mvp in that order. The second row has a
    // result of -1, which shows that the sign survives the trip.
    const std::vector<BattleReportRow> rows = {{10001, 1, 40, 1, true}, {10002, -1, 5, 4, false}};
    const std::string line = MatchedBattle::WriteReport(rows);
    EXPECT_TRUE(line.starts_with(MatchedBattle::REPORT_PREFIX));
    const auto read = MatchedBattle::ReadReport(line);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].id, 10001);
    EXPECT_EQ((*read)[0].result, 1);
    EXPECT_EQ((*read)[0].score, 40);
    EXPECT_EQ((*read)[0].rank, 1);
    EXPECT_TRUE((*read)[0].mvp);
    EXPECT_EQ((*read)[1].result, -1);
    EXPECT_EQ((*read)[1].rank, 4);
    // An empty list is a valid report, although a vouch without players is refused.
    EXPECT_TRUE(MatchedBattle::ReadReport(MatchedBattle::WriteReport({}))) << "a battle nobody joined";
}

TEST(MatchedBattleReport, RefusesLinesThatAreNoReport) {
    // Put in front of every case but the first two, so those are refused for what follows the
    // prefix.
    const std::string p = MatchedBattle::REPORT_PREFIX;
    // Ranks 0 and 7 and a result of 2 are out of range, and mvp has to be true or false, so the
    // number 1 is refused. The two rows with the same id have different ranks, which leaves the id
    // as the only thing repeated.
    struct Case {
        const char* what;
        std::string line;
    } cases[] = {
        {"no prefix", R"({"players":[]})"},
        {"a result row of other lines", "result: team A 3 : 1 team B"},
        {"bad JSON", p + "{"},
        {"a result of two", p + R"({"players":[{"id":5,"result":2,"score":1,"rank":1,"mvp":false}]})"},
        {"rank 0", p + R"({"players":[{"id":5,"result":1,"score":1,"rank":0,"mvp":false}]})"},
        {"rank 7", p + R"({"players":[{"id":5,"result":1,"score":1,"rank":7,"mvp":false}]})"},
        {"mvp not a flag", p + R"({"players":[{"id":5,"result":1,"score":1,"rank":1,"mvp":1}]})"},
        {"the same id twice", p + R"({"players":[{"id":5,"result":1,"score":1,"rank":1,"mvp":false},)"
                                  R"({"id":5,"result":1,"score":1,"rank":2,"mvp":false}]})"},
        {"too long", p + R"({"players":[],"x":")" + std::string(5000, 'x') + R"("})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(MatchedBattle::ReadReport(c.line));
    }
}

}  // namespace
}  // namespace game

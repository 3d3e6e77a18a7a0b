/*
 * Checks the level service over a client link: a test sets up a stored player, sends a message,
 * awaits the reply, then compares it with the stored record and with the property pushes. A
 * chapter is a string with one digit per level: '0' locked, '1' open, '2' passed, '3' passed with
 * its cube. Messages are sent one at a time and each reply is awaited before the store is read, so
 * the store already shows the outcome. Baselines for coins and cubes are read before the message
 * that may change them, and the assertions compare differences.
 */
#include <gtest/gtest.h>

#include <string>

#include "account/local/LocalLevelService.h"
#include "data/tables/ErrorCode.h"
#include "data/tables/TableReader.h"
#include "tests/account/LocalServerLinkFixture.h"

namespace game {
namespace {

class LocalLevelServiceTest : public test::LocalServerLinkTest {
protected:
    // Replies carry the error code as a plain number under "0", so the enum is turned into an int
    // before comparing. The two overloads let both code families share one name.
    static int Code(PlayerLevelsErrorCode c) { return static_cast<int>(c); }
    static int Code(RenameErrcode c) { return static_cast<int>(c); }
    // Read from the loaded tables rather than written as a literal, so the expected payments
    // follow the configuration.
    int WinCoins() { return Tables::In(world).DefaultConfig().pve_win_bonus_coin; }

    // A player who owns E1 with this first chapter.
    Link& Player(const std::string& e1Levels) {
        Link& link = Visitor();
        Edit(link.id, [&](LocalPlayerStore::Player& p) {
            // The tank has to be owned as well as the chapter set, because a level of a tank the
            // player lacks is refused with DontHaveTank whatever the chapter says.
            GiveTank(p, 1);
            p.record["e1_levels"] = e1Levels;
        });
        return link;
    }
    JsonValue Finish(Link& link, int tank, int index, char state) {
        // The state travels as the character's code, not its digit value: '3' is sent as 51, not
        // 3.
        SendArgs(link, Msg::PLAYER_FINISH_LEVEL, tank, index, static_cast<int>(state));
        const auto reply = Await(link, Msg::PLAYER_FINISH_LEVEL);
        // EXPECT_TRUE records a failure but does not leave the function, so a missing reply still
        // needs something to return, here an empty object.
        EXPECT_TRUE(reply);
        return reply ? *reply : JsonValue::object();
    }
    int Play(Link& link, int tank, int index) {
        SendArgs(link, Msg::PLAYER_PLAY_LEVEL, tank, index);
        const auto reply = Await(link, Msg::PLAYER_PLAY_LEVEL);
        EXPECT_TRUE(reply);
        // -1 means that no reply came.
        return reply ? reply->at("0").get<int>() : -1;
    }
};

// Indexes count from zero, so in "21000" index 1 is the open '1' and index 2 the first locked '0'.
// "21111" has five levels, 0 to 4, which makes index 5 the first one past the end even though
// every level in it is open. An empty chapter on an owned tank is judged as if its first level
// were open and the rest locked.
TEST_F(LocalLevelServiceTest, PlayingALevelIsJudgedOnTheStoredChapterAndTheOwnedTank) {
    struct Case {
        const char* what;
        const char* levels;  // E1's chapter; E1 owned, no other tank
        int tank;
        int index;
        PlayerLevelsErrorCode code;
    } cases[] = {
        {"a passed level", "21000", 1, 0, PlayerLevelsErrorCode::Success},
        {"the open level", "21000", 1, 1, PlayerLevelsErrorCode::Success},
        {"a locked level", "21000", 1, 2, PlayerLevelsErrorCode::LevelNotUnlocked},
        {"past the chapter", "21111", 1, 5, PlayerLevelsErrorCode::LevelIndexOutOfLength},
        {"a negative index", "21000", 1, -1, PlayerLevelsErrorCode::LevelIndexOutOfLength},
        {"a tank not owned", "21000", 2, 0, PlayerLevelsErrorCode::DontHaveTank},
        {"a tank that is no chapter's", "21000", 1001, 0, PlayerLevelsErrorCode::DontHaveTank},
        {"no chapter text: the owned tank opens its first level", "", 1, 0, PlayerLevelsErrorCode::Success},
        {"no chapter text: the second level is locked", "", 1, 1, PlayerLevelsErrorCode::LevelNotUnlocked},
    };
    Link& link = Player("");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The chapter is rewritten for each row, so no row depends on what an earlier one left in
        // the store.
        Edit(link.id, [&](LocalPlayerStore::Player& p) { p.record["e1_levels"] = c.levels; });
        EXPECT_EQ(Play(link, c.tank, c.index), Code(c.code));
    }
}

TEST_F(LocalLevelServiceTest, AForgedFinishOfALockedLevelChangesNothingStored) {
    Link& link = Player("10000");
    // The snapshot is taken after the set-up and before the first finish, so comparing the whole
    // record and the groups catches any side effect, not just a changed chapter.
    const LocalPlayerStore::Player before = Stored(link.id);
    const JsonValue reply = Finish(link, 1, 2, '3');
    EXPECT_EQ(reply.at("0").get<int>(), Code(PlayerLevelsErrorCode::LevelNotUnlocked));
    EXPECT_EQ(Doc(reply, "1").at("coinBonus"), 0);
    const JsonValue forgedTank = Finish(link, 2, 0, '3');
    EXPECT_EQ(forgedTank.at("0").get<int>(), Code(PlayerLevelsErrorCode::DontHaveTank));
    // Level 0 is open and the tank owned, so only the state can be the ground for refusal: '1'
    // means open, not passed. The exact code is left free; it just must not be Success.
    const JsonValue notAPass = Finish(link, 1, 0, '1');
    EXPECT_NE(notAPass.at("0").get<int>(), Code(PlayerLevelsErrorCode::Success)) << "only a pass is a result";

    const LocalPlayerStore::Player after = Stored(link.id);
    EXPECT_EQ(after.record, before.record);
    EXPECT_EQ(after.groups, before.groups);
    // Nothing was stored, so the client must not be told of a change either.
    EXPECT_TRUE(All(link, Msg::CHANGE_PROPERTY).empty());
}

// No row asks to play first, so coins can come only from a first pass. Finishing index 1 of
// "21000" with '2' turns the '1' into '2' and the following '0' into '1', giving "22100" and
// coins. Finishing index 1 of "32100" with '3' raises a level already passed, so it pays the cube
// but no coins. A '2' sent for a level at '3' leaves the '3' in place.
TEST_F(LocalLevelServiceTest, AFinishNeverLowersAStateAndPaysAsTheRulesSay) {
    struct Case {
        const char* what;
        const char* before;
        int index;
        char state;
        const char* after;
        bool coins;
        int cubes;
    } cases[] = {
        {"a pass below a cube kept", "32100", 0, '2', "32100", false, 0},
        {"the cube of a passed level", "32100", 1, '3', "33100", false, 1},
        {"a first pass opens the next", "21000", 1, '2', "22100", true, 0},
        {"a first pass with the cube", "10000", 0, '3', "31000", true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Link& link = Player(c.before);
        // Read after the chapter is set and before the finish, so the later checks measure only
        // what this finish paid.
        const int coin = Stored(link.id).record.value("coin", 0);
        const int cube = Stored(link.id).record.value("cube", 0);
        const JsonValue reply = Finish(link, 1, c.index, c.state);
        ASSERT_EQ(reply.at("0").get<int>(), Code(PlayerLevelsErrorCode::Success));
        const JsonValue paid = Doc(reply, "1");
        EXPECT_EQ(paid.at("coinBonus"), c.coins ? WinCoins() : 0);
        EXPECT_EQ(paid.at("levelCubeBonus"), c.cubes);
        // No row finishes the last level, index 4, so no tank may be given.
        EXPECT_EQ(paid.at("unlockTank"), false);
        const LocalPlayerStore::Player stored = Stored(link.id);
        EXPECT_EQ(stored.record.value("e1_levels", ""), c.after);
        EXPECT_EQ(stored.record.value("coin", 0), coin + (c.coins ? WinCoins() : 0));
        EXPECT_EQ(stored.record.value("cube", 0), cube + c.cubes);
    }
}

TEST_F(LocalLevelServiceTest, TheLevelCubeIsPaidOnceAndEachAskedPlayPaysItsCoins) {
    Link& link = Player("10000");
    const int cube = Stored(link.id).record.value("cube", 0);
    const int coin = Stored(link.id).record.value("coin", 0);
    // Round 0 takes "10000" to "31000" and pays cube and coins. In round 1 the level is already at
    // '3', so the cube bonus is 0, but the play request before the finish earns the coins again.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Play(link, 1, 0), Code(PlayerLevelsErrorCode::Success));
        const JsonValue paid = Doc(Finish(link, 1, 0, '3'), "1");
        EXPECT_EQ(paid.at("levelCubeBonus"), round == 0 ? 1 : 0);
        EXPECT_EQ(paid.at("coinBonus"), WinCoins());
    }
    // A finish nobody asked to play again pays nothing for a passed level.
    EXPECT_EQ(Doc(Finish(link, 1, 0, '3'), "1").at("coinBonus"), 0);
    const LocalPlayerStore::Player stored = Stored(link.id);
    EXPECT_EQ(stored.record.value("cube", 0), cube + 1);
    // Three finishes were sent but two were paid, since the third had no play request before it.
    EXPECT_EQ(stored.record.value("coin", 0), coin + 2 * WinCoins());
    // The client hears of it by the usual push.
    const auto pushes = All(link, Msg::CHANGE_PROPERTY);
    ASSERT_FALSE(pushes.empty());
    // The oldest push is the one from round 0, and it already carries the chapter with level 0 at
    // '3' and level 1 opened.
    EXPECT_EQ(Doc(pushes.front(), "0").at("e1_levels"), "31000");
}

TEST_F(LocalLevelServiceTest, PassingAChapterTheFirstTimeOpensTheNextAndGivesItsTank) {
    // Four levels are passed and the last, index 4, is open, so a single '2' completes the
    // chapter.
    Link& link = Player("22221");
    const JsonValue first = Doc(Finish(link, 1, 4, '2'), "1");
    EXPECT_EQ(first.at("unlockTank"), true);
    EXPECT_EQ(first.at("tankType"), 2);
    const LocalPlayerStore::Player stored = Stored(link.id);
    EXPECT_TRUE(stored.groups.at("tank").contains("2"));
    // The new tank comes with a chapter of its own whose first level is open, which the play
    // request below then relies on.
    EXPECT_EQ(stored.record.value("e2_levels", ""), "10000");
    const auto added = All(link, Msg::CHANGE_PROPERTY_ADD_SUB_DATA);
    // The tank reaches the client as an addition to a group, a different message from the one used
    // for changed properties, and it is sent once.
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(Doc(added.front(), "0").at("tank").contains("2"));
    EXPECT_EQ(Play(link, 2, 0), Code(PlayerLevelsErrorCode::Success));

    // This finish raises the last level from '2' to '3'. It improves the level but does not
    // complete the chapter a first time, so no tank comes with it.
    const JsonValue again = Doc(Finish(link, 1, 4, '3'), "1");
    EXPECT_EQ(again.at("unlockTank"), false) << "the prize is given once";
}

TEST_F(LocalLevelServiceTest, ANewNameIsCheckedAndTheSecondTakesARenameCard) {
    Link& link = Visitor();
    // The word list is replaced on the running service, so the rows do not depend on any list
    // loaded from elsewhere.
    Service<LocalLevelService>()->illegalWords = {"noob", "笨蛋"};
    // The length limit counts characters, not bytes: thirteen Latin letters are too long, while
    // twelve Chinese characters, 36 bytes in UTF-8, pass. The byte 0xff can never occur in UTF-8.
    // For a banned word the reply's detail is the word as listed, "noob", not as typed, "NOOB".
    // The accepted name has to stay the last row, because the checks after the loop expect exactly
    // one rename.
    struct Case {
        const char* what;
        std::string name;
        RenameErrcode code;
        const char* detail;
    } cases[] = {
        {"empty", "", RenameErrcode::NotSafeStr, ""},
        {"markup", "a<b>c", RenameErrcode::NotSafeStr, ""},
        {"a control character", "ab\ncd", RenameErrcode::NotSafeStr, ""},
        {"not UTF-8", "ab\xff", RenameErrcode::NotSafeStr, ""},
        {"too long", std::string(13, 'x'), RenameErrcode::TooLong, ""},
        {"a banned word in any case", "IamNOOB", RenameErrcode::IllegalWord, "noob"},
        {"a banned word in Chinese", "笨蛋大王", RenameErrcode::IllegalWord, "笨蛋"},
        {"twelve characters in Chinese", "坦克坦克坦克坦克坦克坦克", RenameErrcode::Success, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SendArgs(link, Msg::PLAYER_CHANGE_NICKNAME, c.name);
        const auto reply = Await(link, Msg::PLAYER_CHANGE_NICKNAME);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->at("0").get<int>(), Code(c.code));
        EXPECT_EQ(reply->at("1"), c.detail);
    }
    EXPECT_EQ(Stored(link.id).record.value("nickname", ""), "坦克坦克坦克坦克坦克坦克");
    const auto pushes = All(link, Msg::CHANGE_PROPERTY);
    // Seven refused names push nothing; the single push belongs to the accepted one.
    ASSERT_EQ(pushes.size(), 1u);
    EXPECT_EQ(Doc(pushes.back(), "0").at("nickname"), "坦克坦克坦克坦克坦克坦克");

    SendArgs(link, Msg::PLAYER_CHANGE_NICKNAME, std::string("Second"));
    // The first rename was free. The same request fails here without a card and succeeds below
    // once the player holds some, which brings the count from 2 to 1.
    EXPECT_EQ(Await(link, Msg::PLAYER_CHANGE_NICKNAME)->at("0").get<int>(), Code(RenameErrcode::NoRenameCard));
    Edit(link.id, [](LocalPlayerStore::Player& p) { p.record["rename_card"] = 2; });
    SendArgs(link, Msg::PLAYER_CHANGE_NICKNAME, std::string("Second"));
    EXPECT_EQ(Await(link, Msg::PLAYER_CHANGE_NICKNAME)->at("0").get<int>(), Code(RenameErrcode::Success));
    EXPECT_EQ(Stored(link.id).record.value("nickname", ""), "Second");
    EXPECT_EQ(Stored(link.id).record.value("rename_card", 0), 1);
}

TEST_F(LocalLevelServiceTest, TheMatchSettingsAreStoredBoundedAndPushed) {
    Link& link = Visitor();
    // The message carries no value, so each one flips the stored flag: on after the first, off
    // after the second.
    for (const bool expected : {true, false}) {
        SendArgs(link, Msg::PLAYER_SWITCH_ALLOW_MATCH_DOWN_GRADE);
        ASSERT_TRUE(Await(link, Msg::PLAYER_SWITCH_ALLOW_MATCH_DOWN_GRADE));
        // The fallback is the opposite of what is expected, so a field that was never stored fails
        // the check.
        EXPECT_EQ(Stored(link.id).record.value("allow_match_low_room", !expected), expected);
    }
    // A value within bounds is kept, one above is cut to the maximum and a negative one is raised
    // to 0.
    struct Case {
        int sent;
        int stored;
    } cases[] = {{7, 7}, {1000000, LocalLevelService::MAX_MATCH_LEVEL_LIMIT}, {-5, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sent);
        SendArgs(link, Msg::PLAYER_SET_MATCH_LEVEL_LIMIT, c.sent);
        ASSERT_TRUE(Await(link, Msg::PLAYER_SET_MATCH_LEVEL_LIMIT));
        EXPECT_EQ(Stored(link.id).record.value("match_level_limit", -1), c.stored);
    }
    const auto pushes = All(link, Msg::CHANGE_PROPERTY);
    // Two switches and three limits make five pushes, and the last carries the bounded 0, not the
    // -5 that was sent.
    ASSERT_EQ(pushes.size(), 5u);
    EXPECT_EQ(Doc(pushes.back(), "0").at("match_level_limit"), 0);
}

}  // namespace
}  // namespace game

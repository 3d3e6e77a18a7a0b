/*
 * Pins down the shared vocabulary of the game data: how enum members turn into text and back,
 * which members and ids exist, which tanks and shells carry version or gift box marks, how a
 * ranking list is fingerprinted and how a friend entry is written as JSON. The round-trip test and
 * the mark count walk the member lists themselves, so new members are covered without new cases.
 * Fixed counts and end members make a change to the lists show up here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "account/modules/SocialType.h"
#include "data/tables/CurrencyType.h"
#include "data/tables/DBDataRank.h"
#include "data/tables/ErrorCode.h"
#include "data/tables/ExplosionObjectFamilies.h"
#include "data/tables/FriendEachDataClass.h"
#include "data/tables/MarketChannelType.h"
#include "data/tables/TankEnumTool.h"
#include "data/tables/VersionLimitAttribute.h"
#include "data/tables/WeaponType.h"
#include "framework/tools/STool.h"

namespace game {
namespace {

// ParseEnum takes either the exact member name or the decimal number of an existing member. It
// does not trim or ignore case, so \"10 \" and \"kongfutank\" fail, and a number without a member,
// such as 1234, gives nullopt instead of a cast value.
TEST(EnumText, NamesAndNumbersConvertBothWays) {
    EXPECT_EQ(EnumName(TankType::KongFuTank), "KongFuTank");
    EXPECT_EQ(EnumName(ExplosionObjectType::KF_YONGCHUN_DORVAN), "KF_YONGCHUN_DORVAN");
    EXPECT_EQ(EnumName(MatchErrorCode::FriendAlreadyInvetied), "FriendAlreadyInvetied");
    EXPECT_EQ(EnumName(CurrencyType::diamond), "diamond");
    EXPECT_EQ(EnumName(static_cast<TankType>(1234)), "") << "a value without a member has no name";

    struct Case {
        std::string text;
        std::optional<int> value;
    };
    const std::vector<Case> tankCases = {
        {"T1500", 1500},
        {"2008", 2008},
        {"-5", std::nullopt},
        {"1234", std::nullopt},
        {"kongfutank", std::nullopt},
        {"", std::nullopt},
        {"10 ", std::nullopt},
        {"E1", 1},
    };
    for (const auto& c : tankCases) {
        const auto parsed = ParseEnum<TankType>(c.text);
        // An assertion, because the value comparison below dereferences both optionals and is
        // valid only if they agree on having a value.
        ASSERT_EQ(parsed.has_value(), c.value.has_value()) << c.text;
        if (parsed) {
            EXPECT_EQ(static_cast<int>(*parsed), *c.value) << c.text;
        }
    }
    EXPECT_EQ(ParseEnum<MarketChannelType>("-1"), MarketChannelType::All) << "negative members parse";
    EXPECT_EQ(ParseEnum<ShellErrorCode>("21"), ShellErrorCode::ShellHasNoLeftFrags) << "16-bit codes parse";
    EXPECT_EQ(ParseEnum<ShellErrorCode>("NoEnoughCoin"), ShellErrorCode::NoEnoughCoin);
    // The range has to be checked before narrowing: 70000 cut to 16 bits would be 4464, a
    // different code.
    EXPECT_EQ(ParseEnum<ErrorCode>("70000"), std::nullopt) << "beyond 16 bits";
    EXPECT_EQ(ParseEnum<SocialType>("Garden233"), SocialType::Garden233);
}

// For each member, the name and the number must both lead back to it. This also requires distinct
// values within an enum: if two members shared one, EnumName could return only one of their names
// and the other would fail.
TEST(EnumText, EveryMemberRoundTripsThroughItsNameAndItsNumber) {
    // The argument only carries the enum type; its value is not read. The calls below pass a
    // value-initialized enum, which need not be a member: 0 is no ammunition id, for example.
    auto roundTrips = [](auto tag) {
        using E = decltype(tag);
        for (const auto& m : EnumMembers<E>()) {
            EXPECT_EQ(ParseEnum<E>(m.name), m.value) << m.name;
            EXPECT_EQ(ParseEnum<E>(std::to_string(static_cast<int>(m.value))), m.value) << m.name;
            EXPECT_EQ(EnumName(m.value), m.name);
        }
    };
    roundTrips(TankType{});
    roundTrips(ExplosionObjectType{});
    roundTrips(WeaponType{});
    roundTrips(MatchErrorCode{});
    roundTrips(MarketChannelType{});
    roundTrips(SocialType{});
}

// The sizes are exact, so adding or removing a member means updating them. The order matters to
// code that walks these lists, such as the gift box list, whose expected order is fixed in a test
// of its own.
TEST(TankEnumTool, ListsEveryMemberInValueOrder) {
    const auto& tanks = TankEnumTool::AllTankTypes();
    const auto& shells = TankEnumTool::AllExploObjectTypes();
    const auto& properties = TankEnumTool::AllShellProperties();
    EXPECT_EQ(tanks.size(), 32u);
    EXPECT_EQ(shells.size(), 60u);
    EXPECT_EQ(properties.size(), 17u);
    EXPECT_TRUE(std::is_sorted(tanks.begin(), tanks.end()));
    EXPECT_TRUE(std::is_sorted(shells.begin(), shells.end()));
    EXPECT_EQ(tanks.front(), TankType::E1);
    EXPECT_EQ(tanks.back(), TankType::KongFuTank);
    EXPECT_EQ(shells.front(), ExplosionObjectType::UnrealBomb);
    EXPECT_EQ(shells.back(), ExplosionObjectType::KF_YONGCHUN_DORVAN);
    EXPECT_EQ(properties.back(), ShellProperty::IsFinStabilized);
}

// The ids have gaps, so a range check would not do: 15 is known and 16 is not, 1000 is known and
// 999 is not.
TEST(TankEnumTool, KnowsTheAmmunitionIds) {
    const std::vector<std::pair<int, bool>> cases = {
        {1000, true}, {999, false}, {7300, true}, {0, false}, {15, true}, {16, false}, {4250, true}, {-1, false},
    };
    for (const auto& [id, known] : cases) EXPECT_EQ(TankEnumTool::ContainExploObjectTypeID(id), known) << id;
}

// A tank without a mark reads as 0, whereas unmarked ammunition gives an empty optional in the
// next test.
TEST(TankEnumTool, ReadsTheTankVersionMarks) {
    EXPECT_EQ(TankEnumTool::GetTankLimitVersion(TankType::KongFuTank), 10400);
    EXPECT_EQ(TankEnumTool::GetTankLimitVersion(TankType::E1), 0);
    EXPECT_EQ(TankEnumTool::GetTankLimitVersion(TankType::TigerTank), 0);
}

// The version mark and the gift box mark are looked up separately: HUNTER_AS has only the first,
// VAMPIRE only the second and HE neither.
TEST(VersionLimitAttribute, MarksTheLateAmmunition) {
    struct Case {
        ExplosionObjectType type;
        std::optional<std::string_view> version;
        bool giftBoxNeedsUnlock;
    };
    const std::vector<Case> cases = {
        {ExplosionObjectType::HUNTER_AS, "1.7.0", false},
        {ExplosionObjectType::AP_L, "1.7.0", false},
        {ExplosionObjectType::HIGH_BM, "1.4.0", false},
        {ExplosionObjectType::LITE_HS, "1.4.0", false},
        {ExplosionObjectType::KF_YONGCHUN_DORVAN, "1.4.0", false},
        {ExplosionObjectType::VAMPIRE, std::nullopt, true},
        {ExplosionObjectType::VAMPIRE_L, std::nullopt, true},
        {ExplosionObjectType::SHIELD_BOOST_BM, std::nullopt, true},
        {ExplosionObjectType::HE, std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto mark = VersionLimitAttribute::Of(c.type);
        // The version is read only when a mark exists; otherwise nullopt stands in, so both
        // outcomes compare against one optional.
        EXPECT_EQ(mark ? std::optional(mark->limitVersion) : std::nullopt, c.version) << EnumName(c.type);
        EXPECT_EQ(GiftBoxGetNeedUnlockAttribute::IsDefined(c.type), c.giftBoxNeedsUnlock) << EnumName(c.type);
    }
    // The cases above name only three of the gift box shells. Counting over all ammunition catches
    // a mark that was added or lost elsewhere.
    int marked = 0;
    for (ExplosionObjectType t : TankEnumTool::AllExploObjectTypes())
        marked += GiftBoxGetNeedUnlockAttribute::IsDefined(t);
    EXPECT_EQ(marked, 8);
}

// Each row is written as id, nickname length, nickname and score, in the form
// \"id,length:nickname,score;\", and the MD5 is taken over the joined rows. The length counts
// UTF-8 bytes, not characters: 坦克王 has three characters of three bytes, hence 9. An empty list
// also has a fingerprint.
TEST(DBDataRank, FingerprintSeparatesIdNicknameAndScoreInListOrder) {
    EXPECT_EQ(DBDataRank::GetListHash({}), "D41D8CD98F00B204E9800998ECF8427E");
    auto row = [](int32_t id, std::string nickname, int32_t score) {
        DBDataRank r;
        r.id = id;
        r.nickname = std::move(nickname);
        r.score = score;
        r.rankid = 99;  // not part of the fingerprint
        return r;
    };
    EXPECT_EQ(DBDataRank::GetListHash({row(7, "坦克王", 120), row(-3, "Bob", 0)}),
              STool::GetMD5("7,9:坦克王,120;-3,3:Bob,0;"));
    // Lists whose fields ran together the same way before.
    struct Case {
        const char* name;
        std::vector<DBDataRank> a, b;
    };
    // Each pair must differ although its parts look alike. Joined plainly, 1, \"23\", 4 and 12,
    // \"3\", 4 would both read 1234; with lengths they become \"1,2:23,4;\" and \"12,1:3,4;\". A
    // nickname that holds separators is also harmless to the split, since \"1,4:A,2:,3;\" says how
    // many bytes belong to it.
    const Case cases[] = {
        {"digits moved between id and nickname", {row(1, "23", 4)}, {row(12, "3", 4)}},
        {"digits moved between nickname and score", {row(1, "A1", 5)}, {row(1, "A", 15)}},
        {"an entry split in two", {row(1, "A2B3", 4)}, {row(1, "A", 2), row(0, "B3", 4)}},
        {"a nickname that looks like a separator", {row(1, "A,2:", 3)}, {row(1, "A", 2), row(3, "", 3)}},
        {"order", {row(7, "A", 1), row(8, "B", 2)}, {row(8, "B", 2), row(7, "A", 1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(DBDataRank::GetListHash(c.a), DBDataRank::GetListHash(c.b));
    }
}

// Reading ignores a key that is no member, and writing back drops it, so \"extra\" does not
// survive the trip.
TEST(FriendEachDataClass, TravelsUnderItsMemberNames) {
    const auto j = nlohmann::ordered_json::parse(R"({"fid":12,"friendName":"阿明","clientState":2,"extra":1})");
    const auto f = j.get<FriendEachDataClass>();
    EXPECT_EQ(f.fid, 12);
    EXPECT_EQ(f.friendName, "阿明");
    EXPECT_EQ(f.clientState, 2);
    // Comparing the dumped text also fixes the key order, because ordered_json keeps the order of
    // insertion. Non-ASCII names stay as they are, since dump() escapes them only on request.
    EXPECT_EQ(nlohmann::ordered_json(f).dump(), R"({"fid":12,"friendName":"阿明","clientState":2})");
}

}  // namespace
}  // namespace game

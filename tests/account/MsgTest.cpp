/*
 * Checks two static tables, the message ids with their markers and the JSON keys with their texts.
 * Each test walks a whole table through All() for uniqueness and totals, then pins single entries
 * through the lookups and constants. The totals are literals, so adding or dropping an entry means
 * changing them here too.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "wire/net/Msg.h"
#include "wire/net/S.h"

namespace game {
namespace {

TEST(MsgTable, HoldsEveryIdOnceWithItsMarkers) {
    std::set<uint16_t> ids;
    std::set<uint16_t> user;
    std::set<uint16_t> dontLog;
    for (const MsgInfo& m : Msg::All()) {
        EXPECT_TRUE(ids.insert(m.id).second) << m.name;
        if (m.controlledByUser) user.insert(m.id);
        if (m.dontLog) dontLog.insert(m.id);
        // Compares addresses, so Find must return the very entry that All() walks and not an equal
        // copy.
        EXPECT_EQ(Msg::Find(m.id), &m);
    }
    EXPECT_EQ(ids.size(), 114u);
    EXPECT_EQ(user.size(), 52u);
    EXPECT_EQ(dontLog, std::set<uint16_t>{Msg::HEARTBEAT});
    EXPECT_EQ(Msg::HEARTBEAT, 60);
    EXPECT_EQ(Msg::Find(0), nullptr);
    EXPECT_EQ(Msg::Find(Msg::SIGNREWARD_REQUESTTODAY_AD)->name, "SIGNREWARD_REQUESTTODAY_AD");
}

TEST(MsgTable, UserDrivenSetHoldsRequestsThatBlockTheInterface) {
    struct Case {
        uint16_t id;
        bool user;
    } cases[] = {
        {Msg::LOGIN, true},         {Msg::ANTIADI_VERIFY, true},
        {Msg::SOCIAL_BIND, true},   {Msg::CHANNEL_GARDEN233_VERIFY_ID, true},
        {Msg::REGISTER, false},     {Msg::ACCOUNT_LOGIN, false},
        {Msg::SOCIAL_LOGIN, false}, {Msg::MATCH_TEAM_REQUEST_MATCH, false},
        {Msg::HEARTBEAT, false},    {Msg::STORE_PURCHASE_LEGACY, true},
    };
    for (const Case& c : cases) {
        // Find is dereferenced unchecked, so an id added to the cases must be in the table.
        SCOPED_TRACE(Msg::Find(c.id)->name);
        EXPECT_EQ(Msg::IsControlledByUser(c.id), c.user);
    }
    EXPECT_TRUE(Msg::IsDontLog(Msg::HEARTBEAT));
    EXPECT_FALSE(Msg::IsDontLog(Msg::LOGIN));
}

TEST(JsonKeys, TextIsTheNameExceptFiveOldSpellings) {
    EXPECT_EQ(S::All().size(), 256u);
    int differing = 0;
    std::set<std::string_view> names;
    for (const SKey& k : S::All()) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name;
        // friend is a C++ keyword, so friend_ differs from its text by necessity and is left out
        // of the five. Names must be unique but texts need not be: giftbox and gift_box both read
        // "gift_box".
        if (k.name != k.text && k.name != "friend_") ++differing;
    }
    EXPECT_EQ(differing, 5);
    EXPECT_EQ(S::activate_excp_collect, "active_exccollect");
    EXPECT_EQ(S::giftbox, "gift_box");
    EXPECT_EQ(S::giftbox, S::gift_box);
    EXPECT_EQ(S::UpgradePrice, "upgrade_price");
    EXPECT_EQ(S::np_gift_items, "npgift_items");
    EXPECT_EQ(S::game_play_mode_type, "gpmode");
    EXPECT_EQ(S::friend_, "friend");
    EXPECT_EQ(S::tank_id, "tank_id");
    EXPECT_EQ(S::All().front().name, "id");
    EXPECT_EQ(S::All().back().text, "currency");
}

}  // namespace
}  // namespace game

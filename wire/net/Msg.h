/*
 * Keeps the account-server message ids in one macro list, from which both the constants in Msg and
 * the table behind All and Find are expanded, so a new message needs one new line and nothing else
 * here. Its name becomes a C++ identifier as well as the text in MsgInfo, so it must be valid and
 * unique. The number must be unique too: the compiler accepts two names with one id, but Find
 * would then return just one of them. Lines may stand in any order, since the look-up sorts
 * pointers of its own.
 */
#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace game {

// One line per account-server message id: name, id, user-driven, no-log.
// A user-driven request blocks the interface until a message with the same id
// comes back; no-log ids are kept out of the connection's message log.
#define GAME_ACCOUNT_MSG_LIST(X) \
    X(LOGIN, 1, true, false) \
    X(LOGOUT, 2, false, false) \
    X(REGISTER, 3, false, false) \
    X(LOGOUT_NEW_DEVICE, 4, false, false) \
    X(ACCOUNT_LOGIN, 11, false, false) \
    X(ACCOUNT_REGIST, 12, false, false) \
    X(SOCIAL_LOGIN, 21, false, false) \
    X(SOCIAL_BIND, 22, true, false) \
    X(SOCIAL_WX_CODE_LOGIN, 23, false, false) \
    X(SYNC_COMPONENT_DATA, 31, false, false) \
    X(DAILY_REFRESH, 40, false, false) \
    X(CHANGE_PROPERTY, 50, false, false) \
    X(CHANGE_PROPERTY_ADD_SUB_DATA, 51, false, false) \
    X(CHANGE_PROPERTY_CHANGE_SUB_DATA, 52, false, false) \
    X(CHANGE_PROPERTY_REMOVE_SUB_DATA, 53, false, false) \
    X(HEARTBEAT, 60, false, true) \
    X(COMMON_ALERT_INFO, 61, false, false) \
    X(ANTIADI_VERIFY, 70, true, false) \
    X(ANTIADI_REPORT_GAMETIME, 71, false, false) \
    X(TABLE_SYNC, 80, false, false) \
    X(CHANGE_NICKNAME_TEST, 90, false, false) \
    X(TEST, 99, false, false) \
    X(PLAYER_CHANGE_NICKNAME, 100, true, false) \
    X(FREESUPPLY_REQUESTSUPPLY, 210, true, false) \
    X(FREESUPPLY_PVP_AD_BONUS, 220, false, false) \
    X(FREESUPPLY_PVE_AD_REVIVE, 230, false, false) \
    X(SIGNREWARD_REQUESTTODAY, 300, true, false) \
    X(SIGNREWARD_REQUESTTODAY_AD, 301, true, false) \
    X(NPGIFT_GET_GIFT, 350, true, false) \
    X(BARRAGES_REQUEST, 400, true, false) \
    X(BARRAGES_BROADCAST, 401, false, false) \
    X(BARRAGES_GET, 410, false, false) \
    X(RANKING_Legacy, 500, false, false) \
    X(RANKING_UPDATE, 510, false, false) \
    X(NOTICE, 600, false, false) \
    X(PUSH, 610, false, false) \
    X(AGREEMENT_VERSION_CODE, 620, false, false) \
    X(EXCHANGECODE, 700, true, false) \
    X(SHELLS_UPGRADE, 810, true, false) \
    X(SHELLS_SELL, 820, true, false) \
    X(SHELLS_SELL_AMOUNT, 821, true, false) \
    X(TANK_PROPERTY_UPGRADE, 900, true, false) \
    X(TANK_UNLOCK_ON_CONDITION, 910, true, false) \
    X(TANK_LEVEL_UPGRADE_COMPONENT, 920, true, false) \
    X(TANK_EXCHANGE_COMMON_COMPONENT, 930, true, false) \
    X(TANK_SELL_EXTRA_COMMON_COMPONENT, 931, true, false) \
    X(TANK_RequestTalentInfo, 950, false, false) \
    X(TANK_TALENT_UPGRADE, 960, true, false) \
    X(CLIENTSTATE_BG, 1210, false, false) \
    X(CLIENTSTATE_FG, 1220, false, false) \
    X(STORE_PURCHASE_TANK, 1300, true, false) \
    X(STORE_ITEMS, 1310, false, false) \
    X(STORE_PURCHASE_LEGACY, 1320, true, false) \
    X(STORE_PURCHASE_NEW_1_1_34, 1321, true, false) \
    X(STORE_OPEN_NOR_GIFTBOX, 1330, true, false) \
    X(STORE_OPEN_BATTLE_GIFTBOX, 1340, true, false) \
    X(STORE_OPEN_ROYAL_GIFTBOX, 1350, true, false) \
    X(STORE_GET_MCARD_CONTENT, 1360, true, false) \
    X(PLAYER_PLAY_LEVEL, 1410, true, false) \
    X(PLAYER_FINISH_LEVEL, 1420, false, false) \
    X(PLAYER_SWITCH_ALLOW_MATCH_DOWN_GRADE, 1450, true, false) \
    X(PLAYER_SET_MATCH_LEVEL_LIMIT, 1451, true, false) \
    X(LAN_GAME_START, 1500, false, false) \
    X(LAN_GAME_END, 1510, false, false) \
    X(XLua, 1600, false, false) \
    X(FRIENDS_REMOVE, 1720, true, false) \
    X(FRIENDS_SYNC, 1721, false, false) \
    X(FRIENDS_SYNC_ADD, 1722, false, false) \
    X(FRIENDS_SYNC_REMOVE, 1723, false, false) \
    X(FRIENDS_SYNC_STATE, 1726, false, false) \
    X(FRIENDS_REQUEST_ADD, 1730, false, false) \
    X(FRIENDS_CONFIRM_ADD, 1740, false, false) \
    X(MATCH_REQUEST_MATCH, 1800, false, false) \
    X(MATCH_UPDATE_STATE, 1810, false, false) \
    X(MATCH_HOST_CREATE_ROOM_INVITE_FRIEND, 1830, true, false) \
    X(MATCH_HOST_INVITE_FRIEND, 1840, true, false) \
    X(MATCH_HOST_KICKOUT_FRIEND, 1850, true, false) \
    X(MATCH_UPDATE_ROOMSEATS, 1900, false, false) \
    X(MATCH_FRIEND_INVITED_BY_HOST, 1910, false, false) \
    X(MATCH_FRIEND_KICKOUT_BY_HOST, 1920, false, false) \
    X(MATCH_FRIEND_CONFIRM_JOIN_ROOM, 2000, false, false) \
    X(MATCH_FRIEND_REFUSE_JOIN_ROOM, 2001, false, false) \
    X(MATCH_FRIEND_SET_READYORNOT, 2010, true, false) \
    X(MATCH_LEFT_ROOM, 2020, false, false) \
    X(MATCH_TEAM_REQUEST_MATCH, 2100, false, false) \
    X(MATCH_TEAM_HOST_CREATE_ROOM_INVITE_FRIEND, 2150, true, false) \
    X(MATCH_TEAM_HOST_INVITE_FRIEND, 2151, true, false) \
    X(MATCH_TEAM_HOST_KICKOUT_FRIEND, 2152, true, false) \
    X(MATCH_TEAM_HOST_SET_CUSTOM_TEAM, 2156, true, false) \
    X(MATCH_TEAM_FRIEND_INVITED_BY_HOST, 2160, false, false) \
    X(MATCH_TEAM_FRIEND_KICKOUT_BY_HOST, 2161, false, false) \
    X(MATCH_TEAM_FRIEND_CONFIRM_JOIN_ROOM, 2165, true, false) \
    X(MATCH_TEAM_FRIEND_REFUSE_JOIN_ROOM, 2166, true, false) \
    X(MATCH_TEAM_FRIEND_SET_STATE, 2171, true, false) \
    X(MATCH_TEAM_FRIEND_SET_STATE_TANK_SHELL, 2172, true, false) \
    X(MATCH_TEAM_FRIEND_LEFT_ROOM, 2176, true, false) \
    X(MATCH_TEAM_SYNC_ROOM_INFO, 2180, false, false) \
    X(MATCH_TEAM_SYNC_ROOM_INFO_ALL, 2181, false, false) \
    X(EXCEP_ACTIVATE, 2400, false, false) \
    X(EXCEP_SEND, 2410, false, false) \
    X(EXCEP_OPEN_DEBUG_VIEW, 2420, false, false) \
    X(TASK_REFRESH, 2800, false, false) \
    X(TASK_FINISH_TASK, 2801, true, false) \
    X(TASK_FINISH_EXTRA_DAILY_TASK, 2802, true, false) \
    X(TASK_FINISH_EXTRA_WEEKLY_TASK, 2803, true, false) \
    X(REPORT_USER_HANGE_UP_Legacy, 3000, true, false) \
    X(REPORT_USER_HANGE_UP, 3001, true, false) \
    X(REPORT_BE_REPORT_ALERT, 3005, false, false) \
    X(REPORT_BE_FORBID_ALERT, 3006, false, false) \
    X(REPORT_SET_ADMINISTRATOR_ACCOUNT, 3009, false, false) \
    X(CHANNEL_OPPO_LOGIN_CHECK_SSOID, 8031, true, false) \
    X(CHANNEL_VIVO_PRE_VERIFY_ID, 8040, true, false) \
    X(CHANNEL_XIAOMI_LOGIN_CHECK, 8050, true, false) \
    X(CHANNEL_GARDEN233_VERIFY_ID, 8070, true, false)

// A message id with its two markers, as the waiting view and the connection's
// don't-log list read them in one pass over every id.
struct MsgInfo {
    // Views the string literal made from the macro argument, so it lives as long as the program
    // and nobody frees it. The spelling is kept exactly, mixed case included, as in
    // "RANKING_Legacy".
    std::string_view name;
    // Sixteen bits match the two id bytes at the head of a frame body. A list number above 65535
    // does not compile, because the table's brace initialisation refuses the narrowing.
    uint16_t id;
    // Neither the name nor the number range tells this flag: SOCIAL_BIND (22) has it, SOCIAL_LOGIN
    // (21) does not. Set it only where a message with the same id is sure to come back, or the
    // interface stays blocked.
    bool controlledByUser;  // MsgControlledByUserAttribute
    // Set for HEARTBEAT (60) alone. It does not decide how credentials are hidden: ANTIADI_VERIFY
    // has false here, yet BodyForLog reduces its body to a length through CarriesBareCredentials.
    bool dontLog;           // MsgDontLogAttribute
};

// The ids of the account-server protocol. The same id travels both ways: a
// reply carries the id of its request, a push an id of its own.
struct Msg {
// Takes all four arguments because the list passes four, but uses two: X(LOGIN, 1, true, false)
// becomes a constant LOGIN equal to 1, fit for case labels. This helper is undefined after use,
// while the list macro must stay defined for the table to be expanded from it.
#define GAME_ACCOUNT_MSG_CONST(name, id, user, nolog) static constexpr uint16_t name = id;
    GAME_ACCOUNT_MSG_LIST(GAME_ACCOUNT_MSG_CONST)
#undef GAME_ACCOUNT_MSG_CONST

    // Every id in declaration order.
    static std::span<const MsgInfo> All();
    // The entry of an id; null for an id the table does not hold.
    static const MsgInfo* Find(uint16_t id);
    // An id outside the table gives false, so an unknown message does not count as one that blocks
    // the interface: 1 gives true, 2 and 5 give false.
    static bool IsControlledByUser(uint16_t id);
    // An unknown id gives false here as well, so it is not exempted from the message log: 60 gives
    // true, 61 and 9999 give false.
    static bool IsDontLog(uint16_t id);
};

}  // namespace game

#pragma once
// The typed "player" object of the player document: counters, currencies,
// inventory, reward states, stage progress, anti-addiction, login and
// device data. Dates are UTC; `time_zone` gives the hours to add before day
// and month changes are judged. The store builds one per login and applies
// the server's change pushes through the key-based setters; everything else
// only reads it.
//
// `ppw`, `account_pw` and `social_pw` are credentials: held here in memory
// (the battle login reads `ppw`), never shown to widgets or written to a log.
#include "data/store/DataRecord.h"

namespace game {

// The state of one stand-alone level: a character of a stage's progress text
// (`e1_levels` to `e8_levels`), one per level of the stage.
enum class LevelState : char {
    Locked = '0',
    Unlocked = '1',
    PassedButNotGotCube = '2',
    PassedAndGotCube = '3',
};

#define GAME_PLAYER_DATA_FIELDS(X) \
    X(Int, id) \
    X(Text, nickname) \
    X(Int, time_zone) \
    X(Date, daily_refresh_date) \
    X(Int, login_times) \
    X(Int, total_pvp_times) \
    X(Int, today_pvp_times) \
    X(Int, win_times) \
    X(Int, defeat_times) \
    X(Int, today_diamond_times) \
    X(Bool, allow_excep_collect) \
    X(Bool, allow_match_low_room) \
    X(Int, match_level_limit) \
    X(Int, rename_card) \
    X(Bool, remove_ad) \
    X(Int, ad_play_times) \
    X(Int, bullet_one_text_count) \
    X(Int, bullet_fs_text_count) \
    X(Int, score) \
    X(Int, exp) \
    X(Int, honor) \
    X(Int, coin) \
    X(Int, cube) \
    X(Int, diamond) \
    X(Int, common_components) \
    X(Int, star_cube) \
    X(Int, task_point) \
    X(Int, month_card_count) \
    X(Date, month_card_date) \
    X(Int, normal_gift_box) \
    X(Int, battle_gift_box) \
    X(Int, royal_gift_box) \
    X(Int, open_box_total_times) \
    X(Int, royal_box_open_times) \
    X(Int, sign_month_sign_num) \
    X(Date, sign_month_date) \
    X(Int, np_gift_num) \
    X(Date, np_gift_date) \
    X(Int, free_supply_num) \
    X(Date, free_supply_date) \
    X(Text, exchange_code_uni) \
    X(Text, exchange_code_one_time) \
    X(Date, custom_team_mode_date) \
    X(Text, e1_levels) \
    X(Text, e2_levels) \
    X(Text, e3_levels) \
    X(Text, e4_levels) \
    X(Text, e5_levels) \
    X(Text, e6_levels) \
    X(Text, e7_levels) \
    X(Text, e8_levels) \
    X(Int, antiadi_level) \
    X(Int, antiadi_today_game_time) \
    X(Date, antiadi_birthday_date) \
    X(Date, antiadi_last_login_date) \
    X(Text, antiadi_pi) \
    X(Date, task_daily_refresh_date) \
    X(Bool, task_daily_bonus_got) \
    X(Date, task_weekly_refresh_date) \
    X(Bool, task_weekly_bonus_got) \
    X(Text, ppw) \
    X(Text, account_id) \
    X(Text, account_pw) \
    X(Int, social_type) \
    X(Text, social_pw) \
    X(Text, market_channel) \
    X(Text, ip) \
    X(Date, register_date) \
    X(Date, last_login_date) \
    X(Int, language_id) \
    X(Text, platform) \
    X(Text, install_mode) \
    X(Text, build_guid) \
    X(Text, udid) \
    X(Text, device_model) \
    X(Text, device_name) \
    X(Text, operating_system) \
    X(Text, system_memory_size) \
    X(Int, report_hang_up) \
    X(Int, report_script) \
    X(Int, report_negative) \
    X(Int, report_times)

class PlayerDataClass : public DataRecord<PlayerDataClass> {
    GAME_RECORD_FIELDS(PlayerDataClass, GAME_PLAYER_DATA_FIELDS)
};

}  // namespace game

#pragma once
// The row classes of the configuration tables, each generated from its
// column list (TableRow.h). Columns marked "server" are carried for the
// account server and read by no client code. Array columns indexed by a
// level hold one element per level the player can reach.
#include "data/tables/TableRow.h"

namespace game {

// row 0: the economy and match settings
#define GAME_CONFIG_COLUMNS(X) \
    X(Int, id) \
    X(Int, pvp_limit_times) /* server */ \
    X(Int, gift_box_daily_limit) \
    X(Bool, open_self_ad) \
    X(Int, nickname_max_length) /* server */ \
    X(Int, bullet_text_one_max_limit) \
    X(Int, free_supply_daily_count) \
    X(Int, free_supply_interval) /* seconds */ \
    X(Int, free_supply_coin_count) \
    X(Int, free_supply_multi) \
    X(Int, daily_limit_free_cube)      /* server */ \
    X(Int, daily_limit_free_diamond)   /* server */ \
    X(Int, daily_limit_free_component) /* server */ \
    X(Int, sell_component_coin_0)      /* tanks up to 1000 */ \
    X(Int, sell_component_coin_1)      /* 1001 to 2000 */ \
    X(Int, sell_component_coin_2)      /* above 2000 */ \
    X(Int, pve_win_bonus_coin)         /* server */ \
    X(Int, win_bonus_coin)             /* server */ \
    X(Int, draw_bonus_coin)            /* server */ \
    X(Int, defeated_bonus_coin)        /* server */ \
    X(IntArray, individual_bonus_coin) /* server */ \
    X(Int, pvp_half_bonus_limit) \
    X(Int, pvp_none_bonus_limit) \
    X(Int, win_exp)      /* server */ \
    X(Int, draw_exp)     /* server */ \
    X(Int, defeated_exp) /* server */ \
    X(Int, pvp_ad_coin_bonus) \
    X(IntArray, pvp_map_rate)           /* per online map, tenths */ \
    X(Int, pvp_new_player_threshold)    /* server */ \
    X(Int, pvp_middle_player_threshold) /* server */ \
    X(Int, pvp_high_player_threshold)   /* server */ \
    X(Int, fs_ctrl_tank_level)          /* server */
GAME_TABLE_ROW(ConfigTableData, GAME_CONFIG_COLUMNS)

// row 0: battle settings; durations in seconds, the weights feed the random
// cube's action chooser in this order
#define GAME_GAME_CONFIG_COLUMNS(X) \
    X(Int, id) \
    X(Float, space_tank_exchange_range) \
    X(Float, rocket_assisted_acceleration) \
    X(Float, net_random_cube_refresh_interval) /* server */ \
    X(Int, buff_add_blood) \
    X(Int, buff_reduce_blood) \
    X(Float, buff_invincible) \
    X(Float, buff_speed_up) \
    X(Float, buff_speed_down) \
    X(Float, buff_all_reverse_move_duration) \
    X(Float, buff_reverse_move_duration) \
    X(Float, buff_all_reverse_fire_duration) \
    X(Float, buff_reverse_fire_duration) \
    X(Float, add_blood_weight) \
    X(Float, reduce_blood_weight) \
    X(Float, spring_weight) \
    X(Float, invincible_weight) \
    X(Float, spring_all_weight) \
    X(Float, speed_up_weight) \
    X(Float, speed_down_weight) \
    X(Float, stop_weight) \
    X(Float, reverse_move_weight) \
    X(Float, all_reverse_move_weight) \
    X(Float, reverse_fire_weight) \
    X(Float, all_reverse_fire_weight) \
    X(Float, rotate_limit_weight)
GAME_TABLE_ROW(GameConfigTableData, GAME_GAME_CONFIG_COLUMNS)

// server
#define GAME_GAME_RANDOM_CUBE_COLUMNS(X) \
    X(Int, id) \
    X(String, random_action_name) \
    X(Float, weight)
GAME_TABLE_ROW(Game_RandomCubeTableData, GAME_GAME_RANDOM_CUBE_COLUMNS)

// one row per ammunition type, keyed by its ExplosionObjectType value; the
// arrays are indexed by shell level
#define GAME_SHELL_PROPERTIES_COLUMNS(X) \
    X(Int, id) \
    X(String, shell_name) /* server */ \
    X(String, rarity) \
    X(Int, rarity_int) /* RarityType, the ShellRarityCost row */ \
    X(IntArray, extra_damage_arr) \
    X(IntArray, extra_per_damage_arr) /* percent */ \
    X(IntArray, crit_rate_arr)        /* percent */ \
    X(IntArray, ap_arr) \
    X(IntArray, max_ap_arr) \
    X(IntArray, suck_rate_arr) /* percent */ \
    X(Bool, is_area_damage) \
    X(Float, range) \
    X(Float, range_force) \
    X(Bool, is_real_damage) \
    X(Bool, is_hit_crit) \
    X(Bool, is_capped) \
    X(Bool, is_heat) \
    X(Bool, is_hesh) \
    X(Bool, is_rocket_assisted) \
    X(Bool, is_fin_stabilized) \
    X(Float, add_ally_hp_per)
GAME_TABLE_ROW(ShellPropertiesTableData, GAME_SHELL_PROPERTIES_COLUMNS)

// one row per rarity; step n raises a shell from level n-1 to n
#define GAME_SHELL_RARITY_COST_COLUMNS(X) \
    X(Int, id) \
    X(String, rarity_name) \
    X(Int, cost_count1) \
    X(Int, cost_count2) \
    X(Int, cost_count3) \
    X(Int, cost_count4) \
    X(Int, total_cost) /* server */ \
    X(Int, cost_coin1) \
    X(Int, cost_coin2) \
    X(Int, cost_coin3) \
    X(Int, cost_coin4) \
    X(Int, total_coin_cost) /* server */ \
    X(String, sell_type) \
    X(Int, sell_count)
GAME_TABLE_ROW(ShellRarityCostTableData, GAME_SHELL_RARITY_COST_COLUMNS)

// get_type: "currency", "tank", "shell" or "gift_box"; content names the
// reward, its picture and its localization key
#define GAME_SIGN_IN_REWARD_COLUMNS(X) \
    X(Int, id) \
    X(String, get_type) \
    X(String, content) \
    X(Int, count)
GAME_TABLE_ROW(SignInNewPlayerRewardTableData, GAME_SIGN_IN_REWARD_COLUMNS)
GAME_TABLE_ROW(SignInRewardTableData, GAME_SIGN_IN_REWARD_COLUMNS)

// the drop rates shown for a gift box; content_name "tank" lists the tanks'
// localization keys in extra_params
#define GAME_GIFT_BOX_RATE_COLUMNS(X) \
    X(Int, id) \
    X(Int, gift_box_type) /* GiftBoxType */ \
    X(String, content_name) \
    X(Float, rate) /* percent */ \
    X(Int, count) \
    X(Bool, is_default)   /* server */ \
    X(Int, protect_count) /* server */ \
    X(StringArray, extra_params)
GAME_TABLE_ROW(GiftBoxRateTableData, GAME_GIFT_BOX_RATE_COLUMNS)

// one store entry paid in an in-game currency
#define GAME_STORE_ITEMS_COLUMNS(X) \
    X(Int, id) \
    X(String, class_type) /* server */ \
    X(String, item_id) \
    X(String, get_type) \
    X(Int, get_count) \
    X(String, cost_type) /* "coin", "cube" or "diamond" */ \
    X(Int, cost_count) \
    X(Bool, limit_once) \
    X(Bool, first_time_double) \
    X(Int, extra_coin) \
    X(Int, extra_diamond) \
    X(Int, extra_com_component) \
    X(Int, extra_cube)
GAME_TABLE_ROW(StoreItemsTableData, GAME_STORE_ITEMS_COLUMNS)

// one row per tank type, keyed by its TankType value; each *_d is the growth
// per property level, upgrade_cost is indexed by tank level, the skill
// cooldowns are seconds at skill level 0 (max) and 25
#define GAME_TANK_PROPERTIES_COLUMNS(X) \
    X(Int, id) \
    X(String, tank_name) /* server */ \
    X(String, tank_class) \
    X(String, weapon_type) \
    X(String, unlock_type) \
    X(Int, unlock_amount) \
    X(IntArray, upgrade_cost) \
    X(Int, base_hp) \
    X(Int, base_hp_d) \
    X(Int, base_armor) \
    X(Int, base_armor_d) \
    X(Int, base_damage) \
    X(Int, base_damage_d) \
    X(Int, base_inner_defence) \
    X(Int, base_inner_defence_d) \
    X(Int, speed)         /* tenths of a metre per second */ \
    X(Float, cd)          /* seconds */ \
    X(Int, bouncing_rate) /* percent */ \
    X(Float, skill1_max_cd) \
    X(Float, skill1_cd) \
    X(Float, skill1_value) \
    X(Float, skill1_value_d) /* fractional; skills truncate them */ \
    X(Float, skill2_max_cd) \
    X(Float, skill2_cd) \
    X(Float, skill2_value) \
    X(Float, skill2_value_d)
GAME_TABLE_ROW(TankPropertiesTableData, GAME_TANK_PROPERTIES_COLUMNS)

// server
#define GAME_TANK_UPGRADE_COST_COLUMNS(X) \
    X(Int, id) \
    X(String, tank_level) \
    X(Int, component_cost)
GAME_TABLE_ROW(TankUpgradeCostTableData, GAME_TANK_UPGRADE_COST_COLUMNS)

// one task definition; description's "{0}" takes parameters (a decimal
// count) and "[0]" the limit text of parameter_limit
#define GAME_TASK_COLUMNS(X) \
    X(Int, id) \
    X(Int, logic_id) \
    X(Int, category) /* server */ \
    X(String, description) \
    X(String, parameters) \
    X(String, parameter_limit) \
    X(String, bonus1_type) \
    X(Int, bonus1_count) \
    X(String, bonus2_type) \
    X(Int, bonus2_count) \
    X(Int, task_type) /* TaskType */ \
    X(Bool, activate) /* server */
GAME_TABLE_ROW(TaskTableData, GAME_TASK_COLUMNS)

// one row per TaskType: the extra bonus for finishing finish_need_count tasks
#define GAME_TASK_CONFIG_COLUMNS(X) \
    X(Int, id) \
    X(Int, finish_need_count) \
    X(String, bonus1_type) \
    X(Int, bonus1_count) \
    X(String, bonus2_type) \
    X(Int, bonus2_count) \
    X(String, bonus3_type) \
    X(Int, bonus3_count) \
    X(String, bonus4_type) \
    X(Int, bonus4_count)
GAME_TABLE_ROW(TaskConfigTableData, GAME_TASK_CONFIG_COLUMNS)

// per-box rate rows of the shared schema; no client table loads them
#define GAME_NORMAL_GIFT_BOX_RATE_COLUMNS(X) \
    X(Int, id) \
    X(String, rarity_name) \
    X(Float, rate) \
    X(Int, count) \
    X(Bool, is_default) \
    X(StringArray, extra_params)
GAME_TABLE_ROW(NormalGiftBoxRateTableData, GAME_NORMAL_GIFT_BOX_RATE_COLUMNS)
#define GAME_BOX_RATE_COLUMNS(X) \
    X(Int, id) \
    X(String, content_name) \
    X(Float, rate) \
    X(Int, count) \
    X(Bool, is_default) \
    X(StringArray, extra_params)
GAME_TABLE_ROW(BattleGiftBoxRateTableData, GAME_BOX_RATE_COLUMNS)
GAME_TABLE_ROW(RoyalGiftBoxRateTableData, GAME_BOX_RATE_COLUMNS)

}  // namespace game

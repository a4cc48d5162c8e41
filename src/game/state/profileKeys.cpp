/*
 * Turns a key index and up to two numbers into the text of a profile key. A constant table
 * supplies the patterns, and one range check in getProfileKey serves both formatting functions.
 * The result lands in static memory with one row per index, so names of different keys can be held
 * at the same time.
 */
#include "profileKeys.h"

#include <cstdio>

namespace {

// An entry's position is its eProfileKey value, so a pattern added or moved in the middle shifts
// the keys after it. The spelling is part of the key: changing "comming" or "beginer" would name a
// different entry.
constexpr const char* kPatterns[PROFILE_KEY_COUNT] = {
    "tower_%d_level_%d_max_sublevel",
    "world_%d_mission_%d_state",
    "unlocked_worlds",
    "hero_towers_count",
    "hero_tower_%d_slot",
    "hero_tower_%d_slot_id",
    "hero_towers_additional",
    "shop_last_opened_page",
    "mission_lives_start",
    "is_tip_%d_shown",
    "enemy_soldiers_died",
    "towers_c_builded",
    "notification_already_shown",
    "tutorial_already_shown",
    "world_%d_stars",
    "world_%d_mission_%d_stars",
    "worlds_score_count",
    "world_%d_score",
    "",
    "world_%d_mission_%d_score",
    "is_world_%d_comming_soon",
    "finish_missions_count",
    "buy_stars_count",
    "autorepairs",
    "ressurections",
    "securitystrikes",
    "godhands",
    "shop_opened_bonus",
    "new_packs_already_shown",
    "bonus_action_start_time",
    "bonus_action_gone_time",
    "bonus_action_pause_time",
    "beginer_dialog_pushed",
    "beginer_dialog_again_time",
    "hero_towers_in_collection",
    "hero_towers_in_collection_n_slot",
    "prize_box_completed_in_world_%d_state",
    "christmas_action_start_time",
    "christmas_action_gone_time",
    "christmas_action_pause_time",
    "promocode",
    "all_missions_complite_dlg_showed_mission",
    "tournament_score_for_send",
    "halloween_buff_type",
    "halloween_buff_number",
    "stars_reward_day",
    "beginer_pack_given",
    "world_%d_sleigh_came",
};

// Two numbers of 11 characters each still keep the longest name well below this size, so nothing
// is cut off.
constexpr int kBufferSize = 100;
char s_buffers[PROFILE_KEY_COUNT][kBufferSize];

} // namespace

const char* getProfileKey(int index)
{
    if (index < 0 || index >= PROFILE_KEY_COUNT)
        return nullptr;
    return kPatterns[index];
}

// A pattern with two fields gets 0 for the second: index 1 with a = 3 gives
// "world_3_mission_0_state".
const char* formatProfileKey(int index, int a) { return formatProfileKey2(index, a, 0); }

const char* formatProfileKey2(int index, int a, int b)
{
    const char* pattern = getProfileKey(index);
    if (!pattern)
        return nullptr;
    // Every pattern holds at most two "%d" and nothing else that formats, so
    // passing both numbers is safe whatever the key.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-extra-args"
    std::snprintf(s_buffers[index], kBufferSize, pattern, a, b);
#pragma GCC diagnostic pop
    return s_buffers[index];
}

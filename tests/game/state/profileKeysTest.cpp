// The profile key table: every pattern filled with two numbers.
#include "game/state/profileKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The position of each string is its key's index, so this list must follow the order of the key
// constants. Too many strings for PROFILE_KEY_COUNT do not compile; too few leave null entries at
// the end.
TEST(ProfileKeys, EveryIndexFormatsItsKey)
{
    // Each key formatted with the numbers 2 and 3 (unused numbers ignored).
    const char* const expected[PROFILE_KEY_COUNT] = {
        "tower_2_level_3_max_sublevel",
        "world_2_mission_3_state",
        "unlocked_worlds",
        "hero_towers_count",
        "hero_tower_2_slot",
        "hero_tower_2_slot_id",
        "hero_towers_additional",
        "shop_last_opened_page",
        "mission_lives_start",
        "is_tip_2_shown",
        "enemy_soldiers_died",
        "towers_c_builded",
        "notification_already_shown",
        "tutorial_already_shown",
        "world_2_stars",
        "world_2_mission_3_stars",
        "worlds_score_count",
        "world_2_score",
        "",
        "world_2_mission_3_score",
        "is_world_2_comming_soon",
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
        "prize_box_completed_in_world_2_state",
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
        "world_2_sleigh_came",
    };
    for (int i = 0; i < PROFILE_KEY_COUNT; ++i) {
        SCOPED_TRACE(i);
        // This must stop the test on null, because the next line builds a std::string from the
        // pointer and that is undefined for null.
        ASSERT_NE(formatProfileKey2(i, 2, 3), nullptr);
        // A pattern with one number takes the first and drops the second, as in "world_2_stars"; a
        // pattern without numbers drops both.
        EXPECT_EQ(std::string(formatProfileKey2(i, 2, 3)), expected[i]);
        ASSERT_NE(getProfileKey(i), nullptr);
    }
    EXPECT_STREQ(getProfileKey(KEY_UNUSED_18), "") << "index 18 has no pattern";
    // The short form fills one number, here of three digits.
    EXPECT_STREQ(formatProfileKey(KEY_WORLD_SCORE, 200), "world_200_score");
    EXPECT_STREQ(formatProfileKey(KEY_MISSION_STATE, 4), "world_4_mission_0_state") << "a missing number is 0";
}

TEST(ProfileKeys, IndexesOutsideTheTableAreNull)
{
    // Valid indexes run from 0 to PROFILE_KEY_COUNT - 1, so the count itself is the first one
    // refused. Callers get null from all three functions and must check before using the text.
    for (int index : {-1, int(PROFILE_KEY_COUNT), int(PROFILE_KEY_COUNT) + 1, 1000}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(getProfileKey(index), nullptr);
        EXPECT_EQ(formatProfileKey(index, 1), nullptr);
        EXPECT_EQ(formatProfileKey2(index, 1, 2), nullptr);
    }
}

TEST(ProfileKeys, EachKeyHasItsOwnBuffer)
{
    // The returned pointers are not owned by the caller and are kept here across later calls to
    // see which of those calls change the text behind them.
    const char* state = formatProfileKey2(KEY_MISSION_STATE, 2, 3);
    const char* stars = formatProfileKey2(KEY_MISSION_STARS, 7, 8);
    EXPECT_STREQ(state, "world_2_mission_3_state");
    // The result is ignored on purpose: the older pointer now reads the new text. Code that needs
    // two texts of the same key at once must copy the first before formatting the second.
    formatProfileKey2(KEY_MISSION_STATE, 5, 6);
    EXPECT_STREQ(state, "world_5_mission_6_state") << "the same key reuses its buffer";
    EXPECT_STREQ(stars, "world_7_mission_8_stars") << "another key's text stays";
}

TEST(ProfileKeys, LargeNumbersFitTheBuffer)
{
    // These are the longest numbers an int can give: 11 characters with the sign and 10 without.
    // The text is 47 characters, so the buffer needs at least 48 bytes. The minimum is written as
    // a subtraction because 2147483648 does not fit in an int.
    EXPECT_STREQ(formatProfileKey2(KEY_TOWER_MAX_SUBLEVEL, -2147483647 - 1, 2147483647),
        "tower_-2147483648_level_2147483647_max_sublevel");
}

} // namespace

#pragma once

// The fixed table of the player's profile keys. No code spells a profile key
// by hand: it names the key's index here and fills in its numbers.

// Indexes of the key table; the comment gives the numbers a key takes.
enum eProfileKey {
    KEY_TOWER_MAX_SUBLEVEL = 0,         // tower kind, level
    KEY_MISSION_STATE = 1,              // world number, mission
    KEY_UNLOCKED_WORLDS = 2,
    KEY_HERO_TOWERS_COUNT = 3,
    KEY_HERO_TOWER_SLOT = 4,            // record
    KEY_HERO_TOWER_SLOT_ID = 5,         // record
    KEY_HERO_TOWERS_ADDITIONAL = 6,
    KEY_SHOP_LAST_OPENED_PAGE = 7,
    KEY_MISSION_LIVES_START = 8,
    KEY_TIP_SHOWN = 9,                  // tip
    KEY_ENEMY_SOLDIERS_DIED = 10,
    KEY_TOWERS_C_BUILT = 11,
    KEY_NOTIFICATION_SHOWN = 12,
    KEY_TUTORIAL_SHOWN = 13,
    KEY_WORLD_STARS = 14,               // world number
    KEY_MISSION_STARS = 15,             // world number, mission
    KEY_WORLDS_SCORE_COUNT = 16,
    KEY_WORLD_SCORE = 17,               // world number
    KEY_UNUSED_18 = 18,                 // has no pattern
    KEY_MISSION_SCORE = 19,             // world number, mission
    KEY_WORLD_COMING_SOON = 20,         // world number; not used
    KEY_FINISH_MISSIONS_COUNT = 21,
    KEY_BUY_STARS_COUNT = 22,
    KEY_AUTOREPAIRS = 23,
    KEY_RESURRECTIONS = 24,
    KEY_SECURITY_STRIKES = 25,
    KEY_GOD_HANDS = 26,
    KEY_SHOP_OPENED_BONUS = 27,
    KEY_NEW_PACKS_SHOWN = 28,
    KEY_BONUS_ACTION_START_TIME = 29,
    KEY_BONUS_ACTION_GONE_TIME = 30,
    KEY_BONUS_ACTION_PAUSE_TIME = 31,
    KEY_BEGINNER_DIALOG_PUSHED = 32,
    KEY_BEGINNER_DIALOG_AGAIN_TIME = 33,
    KEY_HERO_TOWERS_IN_COLLECTION = 34,       // not used
    KEY_HERO_TOWERS_IN_COLLECTION_SLOT = 35,  // not used
    KEY_PRIZE_BOX_STATE = 36,           // world number
    KEY_CHRISTMAS_ACTION_START_TIME = 37,
    KEY_CHRISTMAS_ACTION_GONE_TIME = 38,
    KEY_CHRISTMAS_ACTION_PAUSE_TIME = 39,
    KEY_PROMOCODE = 40,
    KEY_ALL_MISSIONS_DIALOG_SHOWN = 41,
    KEY_TOURNAMENT_SCORE_FOR_SEND = 42,
    KEY_HALLOWEEN_BUFF_TYPE = 43,
    KEY_HALLOWEEN_BUFF_NUMBER = 44,
    KEY_STARS_REWARD_DAY = 45,          // UTC day (days since 1970) of the last daily stars check
    KEY_BEGINNER_PACK_GIVEN = 46,       // 1 once the beginner's pack was given
    KEY_SLEIGH_CAME = 47,               // world number; 1 once its eight boxes brought the sleigh
    PROFILE_KEY_COUNT = 48
};

// The pattern of key `index`: null outside the table; index 18 has the empty
// pattern, which names no key anyone writes.
const char* getProfileKey(int index);

// The pattern with its "%d" fields filled in (unused numbers are ignored), in
// the key's own 100-byte buffer: the text stays valid until the next format of
// the same key, so a caller that needs two names of one key copies the first.
// Null outside the table.
const char* formatProfileKey(int index, int a);
const char* formatProfileKey2(int index, int a, int b);

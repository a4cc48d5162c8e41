#pragma once

#include "social/sFacebookUser.h"

#include <string>
#include <vector>

// One entry of a ranking shown on screen; place is 1-based, prize the stars
// won at that place (0 where none applies).
struct sTournamentRow {
    sFacebookUser user;
    int score = 0;
    int place = 0;
    int prize = 0;
};

// What the tournament tells the player, shown one at a time.
struct sTournamentNotification {
    enum eType : int {
        TYPE_PERIOD_ENDED = 0,
        TYPE_PERIOD_WON = 1,
        TYPE_MOVED_UP = 2,
        TYPE_MOVED_DOWN = 3,
        TYPE_NEW_FRIENDS = 4,
        TYPE_GIFT = 5,
        TYPE_NETWORK_UNAVAILABLE = 6,
    };
    int type = 0;
    std::vector<sTournamentRow> rows;
    sFacebookUser player;
    int score = 0;
    int place = 0;
    int prize = 0;
    std::wstring text;
};

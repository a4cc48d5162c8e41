#pragma once

#include <string>

// What a won mission hands to the victory dialog.
struct sMissionResult {
    int unitsDestroyed = 0;
    int towersBuilt = 0;
    int moneySpent = 0;
    int moneyLeft = 0;
    int missionScore = 0;
    int worldScore = 0;
    int starsGained = 0;
    // Counted from 1.
    int missionNumber = 0;
    // A string id or the title itself; localised by the dialog.
    std::wstring worldTitle;
};

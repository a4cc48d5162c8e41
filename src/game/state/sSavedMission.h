#pragma once

#include "cHeroTowerProperties.h"

#include "Vector2.h"

#include <vector>

// One tower as the saved mission keeps it. `depth` is the depth of the
// tower's node in the upgrade tree; the node is found again by following
// that many branch digits of the hero record from the kind's root.
struct sSavedTower {
    int kind = 0;
    cHeroTowerProperties hero;
    int depth = 0;
    int level = 0;
    bool ready = false;
    bool autorepair = false;
    Vector2 position;
    float health = 0.0f;
    float experience = 0.0f;
    float radius = 0.0f;
    float radiusSquared = 0.0f;
};

// Everything a mission in progress keeps over a quit, in the order of the
// file. The mission screen fills it at a wave start and applies it after a
// restore; the file's reader and writer know nothing of the live objects.
struct sSavedMission {
    // Of the file read: 0 for the older layout without a version. Writing
    // always uses the current layout.
    int version = 0;
    int worldNumber = 0;
    int mission = 0;
    int state = 0;
    // The wave to start again.
    int wave = 0;
    // Lives over lives at start, as the base box last showed it.
    float baseLevel = 1.0f;
    std::vector<sSavedTower> towers;
    std::vector<sSavedTower> destroyedTowers;
    // -1 before the supply was used in the mission.
    float autorepairLeft = -1.0f;
    float autorepairTime = 1.0f;
    float godHandLeft = -1.0f;
    float godHandTime = 1.0f;
    bool evilFlag = false;
    int money = 0;
    int moneySpent = 0;
    int lives = 0;
    int unitsDestroyed = 0;
    // Slots 1..n in order.
    std::vector<cHeroTowerProperties> heroSlots;
    // For the victory statistics: every tower built in the mission so far,
    // sold ones included.
    int towersBuilt = 0;
};

// What the mission allows a save to hold; a save beyond it is refused.
struct sSavedMissionLimits {
    int worldNumber = 0;
    int mission = 0;
    // Waves of the mission; 0 or less: unbounded (survival).
    int waveCount = 0;
    // Built and destroyed towers each; the mission's tower places.
    int maxTowers = 0;
    int towerKinds = 4;
    int maxHeroSlots = 0;
};

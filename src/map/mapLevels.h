#pragma once

#include "game/world/cWorld.h"

namespace Engine {
class iXML;
}

#include <memory>
#include <string>
#include <vector>

// What the map shows of a world's level file: how many missions it holds
// and how many stars they give at most (the first of the three
// "money_finish" values of each mission). A missing file gives 0 and 0.
struct sLevelSummary {
    int missions = 0;
    int maxStars = 0;
};

sLevelSummary readLevelSummary(const std::string& levelPath);
// The same from a level file's root node.
sLevelSummary summarizeLevel(const Engine::iXML& root);
int sumStarsOfLevel(const std::string& levelPath);

// The missions' own icon settings ("mission_icon" of each mission), one
// entry per mission (empty settings for a mission without one).
std::vector<std::unique_ptr<cWorld::sMissionIconConfig>> readMissionIcons(const std::string& levelPath);

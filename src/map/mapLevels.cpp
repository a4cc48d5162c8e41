/*
 * Reads a world's level file for the map. The summary and the icon settings each hand a callback
 * to readGameDocument and copy what they need out of the root node while it runs. Star totals go
 * through firstReward mission by mission, and missions past cGameState::kMaxMissions are left out
 * of both results.
 */
#include "mapLevels.h"

#include "game/state/cGameState.h"
#include "game/world/levelFile.h"
#include "system/documents/gameDocument.h"
#include "system/render/gfxAnimation.h"

#include "converters.h"
#include "iXML.h"

#include <algorithm>

namespace {

// The first whitespace-delimited number of "money_finish"; 0 when it does
// not read as one, and never below 0 (a damaged file cannot take stars away).
int firstReward(const Engine::iXML& mission)
{
    const std::wstring& text = mission.getAttribute("money_finish");
    const size_t start = text.find_first_not_of(L" \t");
    if (start == std::wstring::npos)
        return 0;
    // For "  300 200 100" start is 2 and end is 5, so "300" is converted. With a lone number end
    // is npos and the rest of the text is taken.
    const size_t end = text.find_first_of(L" \t", start);
    int32_t value = 0;
    Engine::stringToInt(value, text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start));
    return std::max(0, value);
}

} // namespace

sLevelSummary readLevelSummary(const std::string& levelPath)
{
    sLevelSummary summary;
    if (levelPath.empty())
        return summary;
    // The lambda is what fills the summary: if it is not run, the zeros stay.
    readGameDocument(levelPath, [&](Engine::iXML& root) { summary = summarizeLevel(root); });
    return summary;
}

sLevelSummary summarizeLevel(const Engine::iXML& root)
{
    sLevelSummary summary;
    // The game keeps no more missions per world than this.
    summary.missions = std::clamp(root.getChildCount(), 0, cGameState::kMaxMissions);
    // A reward counts for at most 1000000, so 5000000 in the file adds 1000000 to the sum.
    for (int i = 0; i < summary.missions; ++i) {
        Engine::iXML* mission = nullptr;
        if (root.getChildAt(i, mission) && mission)
            summary.maxStars += std::min(firstReward(*mission), 1000000);
    }
    return summary;
}

int sumStarsOfLevel(const std::string& levelPath)
{
    return readLevelSummary(levelPath).maxStars;
}

std::vector<std::unique_ptr<cWorld::sMissionIconConfig>> readMissionIcons(const std::string& levelPath)
{
    std::vector<std::unique_ptr<cWorld::sMissionIconConfig>> icons;
    if (levelPath.empty())
        return icons;
    readGameDocument(levelPath, [&](Engine::iXML& root) {
        const int missions = std::min(root.getChildCount(), cGameState::kMaxMissions);
        for (int i = 0; i < missions; ++i) {
            auto config = std::make_unique<cWorld::sMissionIconConfig>();
            Engine::iXML* mission = nullptr;
            Engine::iXML* icon = nullptr;
            if (root.getChildAt(i, mission) && mission && mission->getChild("mission_icon", icon) && icon) {
                config->icon = std::make_unique<gfxAnimation2>(icon);
                Engine::stringToBool(config->need_show_index, icon->getAttribute("need_show_index"));
                levelFile::readUInt(*icon, "button_anchor", config->button_anchor);
                Engine::stringToNarrow(config->next_mission_marker, icon->getAttribute("next_mission_marker"));
                levelFile::readPoint(*icon, "icons_padding", config->icons_padding);
            }
            // Pushed even without a "mission_icon", so that an index in the list stays the index
            // of the mission in the file.
            icons.push_back(std::move(config));
        }
    });
    return icons;
}

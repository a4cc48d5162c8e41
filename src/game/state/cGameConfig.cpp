/*
 * Builds the ordered list of worlds from an XML document when constructed, and answers lookups on
 * it by index or by number. Entries with a missing or out-of-range number and repeats of a number
 * are logged and dropped, so a world's index counts kept entries, not entries in the file. The
 * index lookups share one clamping helper, while the search by number is also used during loading
 * to detect repeats.
 */
#include "cGameConfig.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "system/documents/gameDocument.h"

#include <climits>

namespace {

const char kPath[] = "game/game_configs.xml";

} // namespace

cGameConfig::cGameConfig(cGameState* owner) : m_owner(owner)
{
    readGameDocument(kPath, [this](Engine::iXML& root) {
        Engine::iXML* worlds = nullptr;
        if (!root.getChild("worlds", worlds) || !worlds) {
            Engine::log("(EE) %s: no \"worlds\" list.", kPath);
            return;
        }
        for (int i = 0; i < worlds->getChildCount(); ++i) {
            Engine::iXML* node = nullptr;
            if (!worlds->getChildAt(i, node) || !node)
                break;
            sWorldConfig world;
            // INT_MIN lies outside the accepted range, so an entry whose number is never set is
            // refused instead of passing as world 0.
            int number = INT_MIN;
            Engine::stringToInt(number, node->getAttribute("world_number"));
            Engine::stringToBool(world.is_coming_soon, node->getAttribute("is_coming_soon"));
            if (number < 0 || number > kMaxWorldNumber) {
                Engine::log("(EE) %s: world entry %d has no usable \"world_number\"; skipped.", kPath, i);
                continue;
            }
            if (findWorldIndex(number) >= 0) {
                Engine::log("(EE) %s: world %d listed twice; the first entry counts.", kPath, number);
                continue;
            }
            world.world_number = number;
            m_worlds.push_back(world);
        }
    });
}

const sWorldConfig* cGameConfig::clampedEntry(int index) const
{
    // The empty check must come first: with no worlds the upper clamp would give index -1. With
    // three worlds, index 7 becomes 2 and index -4 becomes 0.
    if (m_worlds.empty())
        return nullptr;
    if (index < 0)
        index = 0;
    if (size_t(index) >= m_worlds.size())
        index = int(m_worlds.size()) - 1;
    return &m_worlds[size_t(index)];
}

bool cGameConfig::isComingSoon(int index) const
{
    const sWorldConfig* world = clampedEntry(index);
    return world && world->is_coming_soon;
}

int cGameConfig::getWorldNumber(int index) const
{
    const sWorldConfig* world = clampedEntry(index);
    return world ? world->world_number : 0;
}

int cGameConfig::findWorldIndex(int worldNumber) const
{
    for (size_t i = 0; i < m_worlds.size(); ++i)
        if (m_worlds[i].world_number == worldNumber)
            return int(i);
    return -1;
}

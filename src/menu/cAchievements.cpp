/*
 * Fills the achievements dialog with rows and decides which achievements may be seen. The
 * constructor reads the list and its width from the layout, then walks the achievement ids,
 * matching three bit masks (existing, visible, earned) with the items of the notifications
 * document. The visible mask is worked out from the worlds in the game state and the world table.
 */
#include "cAchievements.h"

#include "cAchievement.h"

#include "game/state/cGameConfig.h"
#include "game/state/cGameState.h"
#include "game/world/cWorld.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiList.h"

#include "converters.h"
#include "iXML.h"

#include <algorithm>

namespace {

constexpr int kAchievementIds = 31;
constexpr int kPrizeBoxWorld = 200;
constexpr int kHalloweenWorld = 100;

} // namespace

uint32_t cAchievements::getVisibleMask()
{
    // Ids 16 to 19 belong to holiday worlds and 26 to 31 to special ones:
    // each shows only when such a world is in the game.
    uint32_t visible = cApp::getAllAchievementsMask() & ~0x000F0000u & ~0xFC000000u;
    const cGameState* state = cGameState::getInstance();
    const int worlds = state ? state->getWorldCount() : 0;
    // The holiday numbers come from the world table, read here when no
    // screen has read it yet.
    if (state && worlds > 0 && cWorld::getWorldCount() == 0)
        cWorld::loadWorldTable();
    const int known = cWorld::getWorldCount();
    for (int i = 0; i < worlds; ++i) {
        // Worlds past the end of the world table count as having no holiday.
        const unsigned holiday = i < known ? cWorld::getHolidayNumber(i) : 0u;
        if (holiday != 0) {
            const unsigned h = std::min(holiday, 8u);
            // Holiday 1 gives bits 16 and 17, holiday 2 gives 18 and 19. From 3 on both lines give
            // bit 19: for 3, 2 * 3 + 14 = 20 is cut to 19.
            visible |= 1u << std::min(2u * h + 14u, 19u);
            visible |= 1u << (h == 1u || h == 2u ? 2u * h + 15u : 19u);
        }
        // Without a config the number is -1, which matches neither special world.
        const int number = state->getConfig() ? state->getConfig()->getWorldNumber(i) : -1;
        if (number == kPrizeBoxWorld)
            visible |= 1u << 27;
        if (number == kHalloweenWorld)
            visible |= (1u << 29) | (1u << 30);
    }
    return visible;
}

cAchievements::cAchievements()
{
    Engine::iXML* layout = acquireLayout("mainmenu/achievements.xml");
    Engine::iXML* listNode = nullptr;
    if (layout && (layout->getChildCount() > 0 || layout->getAttributeCount() > 0)) {
        loadLayout(layout);
        if (layout->getChild("list", listNode) && listNode) {
            m_list = new guiList(0, listNode);
            addControl(m_list);
        }
    }
    float width = 0;
    if (listNode) {
        Vector2 extents;
        Engine::stringToVector2(extents, listNode->getAttribute("extents"));
        width = extents.x;
    }
    // The row width was copied out above, since listNode is a node of this layout and is not used
    // after the release.
    releaseLayout(&layout);
    if (!m_list)
        return;

    const uint32_t all = cApp::getAllAchievementsMask();
    const uint32_t visible = getVisibleMask();
    const uint32_t earned = cApp::getCompletedAchievementsMask();
    Engine::iXML* notifications = acquireLayout("common/notifications.xml");
    Engine::iXML* items = nullptr;
    if (notifications)
        notifications->getChild("items", items);
    int k = 0;
    for (int id = 0; id < kAchievementIds; ++id) {
        const uint32_t bit = 1u << id;
        if (!(all & bit))
            continue;
        Engine::iXML* item = nullptr;
        if ((visible & bit) && items && items->getChildAt(k, item) && item)
            m_list->addItem(new cAchievement(k + 1, item, width, (earned & bit) != 0));
        // Counts hidden achievements too, because the items follow the full mask and not the
        // visible one. If the full mask holds ids 0, 1 and 3, id 3 takes item 2 and row id 3
        // whether or not id 1 is shown.
        ++k;
    }
    releaseLayout(&notifications);
}

/*
 * Shows the worlds as one row of icons that slides page by page, and turns a tap on one into a
 * result for the caller. build reads the layout's settings and the worlds document, makes the
 * icons and picks the first page. In each frame update moves the slide page and looks for a tap,
 * while draw places the icons from the page and offset found there; hit tests therefore use the
 * positions of the last draw. release drops what build made but keeps the chosen page and world,
 * which are also written to the game state.
 */
#include "cWorldSelector.h"
#include "system/render/layoutNodes.h"

#include "cWorldIcon.h"
#include "mapLevels.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/world/cWorld.h"
#include "game/world/geometry.h"
#include "system/app/cApp.h"
#include "system/documents/gameDocument.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/cDialog.h"
#include "system/widgets/cPageMarker.h"
#include "system/widgets/cSlidePage.h"
#include "system/widgets/guiManager.h"

#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "netAvailability.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr const char* kLastSelectedPage = "last_selected_page";
// A mission's state from its first win on (ratings 2 to 4).
constexpr int kMissionWon = 2;

bool isWorldFinished(const cGameState& state, int worldIndex)
{
    // One mission below kMissionWon settles it: states 4, 2, 1 fail at the third. A mission with
    // no stored state counts as 0, and a world without missions counts as unfinished.
    const int number = cWorld::getWorldNumber(worldIndex);
    const int missions = cWorld::getWorldMissionCount(worldIndex);
    for (int m = 0; m < missions; ++m)
        if (state.getInt(formatProfileKey2(KEY_MISSION_STATE, number, m), 0) < kMissionWon)
            return false;
    return missions > 0;
}

} // namespace

cWorldSelector::cWorldSelector(Engine::iXML* layout) : m_layout(layout)
{
    if (cGameState* state = cGameState::getInstance()) {
        // Only a negative page is corrected here; the upper limit is applied in build, once the
        // number of pages is known.
        m_selectedPage = std::max(0, state->getInt(kLastSelectedPage, 0));
        m_selectedWorld = state->m_world;
    }
}

cWorldSelector::~cWorldSelector()
{
    // The next mission grid reads the missions' own icons anew.
    cWorld::clearMissionIconConfigs();
}

int cWorldSelector::getPageCount() const
{
    return m_slidePage ? m_slidePage->m_pageCount : 0;
}

void cWorldSelector::release()
{
    m_icons.clear();
    m_pageMarker.reset();
    m_hasPageMarker = false;
    m_slidePage.reset();
    // No page has this number, so the first page settled on after the next build is logged again.
    m_loggedPage = -1;
    m_widgets.reset();
    m_overlay.reset();
    m_lock.reset();
    m_comingSoon.reset();
}

void cWorldSelector::build()
{
    // Makes build repeatable: nothing of an earlier build is left to mix with the new icons.
    release();
    m_slidePage = std::make_unique<cSlidePage>();
    m_widgets = std::make_unique<guiManager>();
    // These two values hold when the layout has no "world_selector" node.
    m_slidePage->m_speed = 3000.0f;
    m_slidePage->m_threshold = 100.0f;

    Engine::iXML* node = childOf(m_layout, "world_selector");
    if (node) {
        m_lock = std::make_unique<gfxSprite>(node, "lock");
        m_comingSoon = std::make_unique<gfxSprite>(node, "comming_soon");
        Engine::stringToFloat(m_zeroScale, node->getAttribute("icon_zero_scale"));
        // Read into a local first, so that a count below 1 never reaches m_iconsPerPage, which is
        // a divisor further down.
        int32_t perPage = m_iconsPerPage;
        Engine::stringToInt(perPage, node->getAttribute("icons_per_page"));
        Engine::stringToFloat(m_slidePage->m_speed, node->getAttribute("slider_speed"));
        Engine::stringToFloat(m_iconDistance, node->getAttribute("icons_delta"));
        Engine::stringToFloat(m_slidePage->m_threshold, node->getAttribute("slider_threshold"));
        if (perPage < 1) {
            Engine::log("(EE) World selector: \"icons_per_page\" %d is refused; 1 icon per page.", perPage);
            perPage = 1;
        }
        m_iconsPerPage = perPage;
    } else {
        Engine::log("(EE) World selector: the layout has no \"world_selector\"; default settings.");
    }
    // A page width of 0 (or one beyond an int) would turn no page: such a
    // layout is refused and every icon is shown on one page.
    const float width = float(m_iconsPerPage) * m_iconDistance;
    // The range is tested before the cast, as converting a float beyond int is undefined. Three
    // icons 300 apart give 900 and are accepted; three 0.2 apart give 0.6 and are refused.
    const bool pagesUsable = width >= 1.0f && width < 1.0e9f && m_slidePage->setPageWidth(int(width));
    if (!pagesUsable && width < 1.0f)
        Engine::log("(EE) World selector: a page width of %g is refused; one page.", double(width));

    const cGameState* state = cGameState::getInstance();
    const int configured = state ? state->getWorldCount() : 0;
    readGameDocument(cWorld::kWorldsPath, [&](Engine::iXML& root) {
        Engine::iXML* worlds = childOf(&root, "worlds");
        // The smaller of the two counts wins, and without a game state that is 0, so no icon is
        // made.
        const int n = std::min(worlds ? worlds->getChildCount() : 0, configured);
        for (int i = 0; i < n; ++i) {
            Engine::iXML* world = cWorld::findWorldNode(&root, i);
            // A skipped world leaves no gap in m_icons, so an icon's place in the row can differ
            // from its world index. Code that needs the world must use m_worldIndex.
            if (!world)
                continue;
            const int maxStars = sumStarsOfLevel(readPathAttribute(world));
            auto icon = std::make_unique<cWorldIcon>(world, m_zeroScale, node, i, maxStars);
            icon->m_state = state && state->isWorldComingSoon(i) ? cWorldIcon::STATE_COMING_SOON : cWorldIcon::STATE_OPEN;
            m_icons.push_back(std::move(icon));
        }
    });
    if (m_icons.empty())
        Engine::log("(WW) World selector: no world to show.");

    // Rounded up so that a part-filled last page counts: 7 icons at 3 a page make 3 pages.
    const int pages = pagesUsable ? int(std::ceil(float(m_icons.size()) / float(m_iconsPerPage)))
                                  : (m_icons.empty() ? 0 : 1);
    // With one page for all, the count per page becomes the number of icons, which lets draw
    // centre the whole row. The minimum of 1 keeps the division below valid when there are none.
    if (!pagesUsable)
        m_iconsPerPage = std::max<int>(1, int(m_icons.size()));
    m_slidePage->m_pageCount = pages;
    // The campaign goes on where the player has not finished yet; only once
    // every world is finished does the page chosen last count.
    for (size_t i = 0; state && i < m_icons.size(); ++i) {
        const cWorldIcon& icon = *m_icons[i];
        if (icon.m_state == cWorldIcon::STATE_OPEN && !icon.m_survivalWorld && !icon.m_comicsWorld &&
            !isWorldFinished(*state, icon.m_worldIndex)) {
            // The first open campaign world with a mission still to win decides: icon 4 at 3 a
            // page opens page 1, counted from 0.
            m_selectedPage = int(i) / m_iconsPerPage;
            break;
        }
    }
    // The inner max matters when there are no pages: the upper bound would be -1, and std::clamp
    // must not get a bound below the lower one. A stored page 5 of 3 pages becomes 2.
    m_selectedPage = std::clamp(m_selectedPage, 0, std::max(0, pages - 1));
    if (pages > 1) {
        m_pageMarker = std::make_unique<cPageMarker>(node);
        m_pageMarker->m_pageCount = pages;
        m_hasPageMarker = true;
    }
    m_slidePage->m_currentPage = m_selectedPage;
}

void cWorldSelector::draw()
{
    if (!m_slidePage)
        return;
    const float offset = m_slidePage->m_offset;
    const int page = m_slidePage->m_currentPage;
    if (m_pageMarker)
        m_pageMarker->m_currentPage = page;
    const float w = float(gfxRenderer::s_screenWidth), h = float(gfxRenderer::s_screenHeight);
    const float k = float(m_iconsPerPage), d = m_iconDistance;
    // Centres the current page and starts at the first icon of all. With w = 1000, k = 3 and d =
    // 300, page 0 puts icons at 200, 500 and 800; on page 1 the row starts at -700, which brings
    // the fourth icon to 200.
    float x = (w - (k - 1.0f) * d) * 0.5f - k * d * float(page) + offset;
    const float y = h * 0.5f;
    for (const auto& icon : m_icons) {
        icon->setPosition(x, y);
        icon->draw();
        gfxSprite* overlay = icon->m_state == cWorldIcon::STATE_LOCKED        ? m_lock.get()
                             : icon->m_state == cWorldIcon::STATE_COMING_SOON ? m_comingSoon.get()
                                                                              : nullptr;
        // Drawn with the icon's own scale, so the sign shrinks together with the picture under it.
        if (overlay)
            overlay->drawTransformed(x, y, 0.0f, icon->m_scale, icon->m_scale);
        x += d;
    }
}

int cWorldSelector::update(float dt)
{
    if (!m_slidePage || !m_widgets)
        return RESULT_NONE;
    bool active = false;
    m_widgets->update(dt, &active);
    const bool sliding = m_slidePage->update(dt);
    // Logged only once the slide has come to rest on a page other than the last one logged.
    if (!sliding && m_slidePage->m_currentPage != m_loggedPage) {
        m_loggedPage = m_slidePage->m_currentPage;
        Engine::log("(II) Map: world page %d of %d.", m_loggedPage + 1, m_slidePage->m_pageCount);
    }
    Vector2 tap;
    // A tap counts only if no widget was active in this frame and the row is at rest, so the end
    // of a drag does not open a world.
    if (!active && !sliding && m_slidePage->getTap(&tap)) {
        for (const auto& icon : m_icons) {
            if (icon->m_state != cWorldIcon::STATE_OPEN || !icon->hitTest(tap.x, tap.y))
                continue;
            if (icon->m_survivalWorld) {
                // The survival screen needs the tournament's server: without
                // a network the tap goes on to the other icons.
                if (Engine::isNetworkAvailable())
                    return RESULT_SURVIVAL;
                continue;
            }
            // Campaign and comics worlds both become the current world here. A survival world has
            // returned above, and its world is set by the caller from the tournament.
            m_selectedPage = m_slidePage->m_currentPage;
            m_selectedWorld = icon->m_worldIndex;
            if (cGameState* state = cGameState::getInstance()) {
                state->setInt(kLastSelectedPage, m_selectedPage);
                state->m_world = m_selectedWorld;
            }
            if (icon->m_comicsWorld) {
                cApp::setSoundPaused(true);
                return RESULT_COMICS;
            }
            return RESULT_WORLD;
        }
    }
    // The overlay is dropped as soon as its update answers true.
    if (m_overlay && m_overlay->update(dt))
        m_overlay.reset();
    return RESULT_NONE;
}

// Works on the icons, so build must have run. Worlds marked as coming soon are opened too, until
// the next build sets their state anew.
void cWorldSelector::unlockAll()
{
    cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    state->setInt(getProfileKey(KEY_UNLOCKED_WORLDS), int(m_icons.size()));
    for (const auto& icon : m_icons) {
        icon->m_state = cWorldIcon::STATE_OPEN;
        const int number = cWorld::getWorldNumber(icon->m_worldIndex);
        const int missions = cWorld::getWorldMissionCount(icon->m_worldIndex);
        for (int m = 0; m < missions; ++m) {
            const char* key = formatProfileKey2(KEY_MISSION_STATE, number, m);
            // Only a state of 0 is raised to 1; a mission already open or won keeps its rating.
            if (state->getInt(key, 0) == 0)
                state->setInt(key, 1);
        }
    }
}

void cWorldSelector::reload()
{
    for (const auto& icon : m_icons)
        icon->reload();
    // Both sprites are null before build and after release.
    for (gfxSprite* sprite : {m_lock.get(), m_comingSoon.get()})
        if (sprite)
            sprite->reload();
    if (m_pageMarker)
        m_pageMarker->reload();
}

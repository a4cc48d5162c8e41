/*
 * Holds the shop's layout from construction to destruction and builds the widgets and pages from
 * it once the preload completes, so unloadResources() can take them down while the layout stays. A
 * click comes out of the widget manager's update as an id and leads to a tab change, the star shop
 * or closing. While the star shop is visible, it alone is updated. Dialog, pages and background
 * share m_position, which has to be passed on to the pages when it changes.
 */
#include "cShop.h"

#include "cBuyStars.h"
#include "cPageTower.h"
#include "cPurchaseDispatcher.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxRenderer.h"
#include "system/render/gfxSprite.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "iXML.h"
#include "log.h"

namespace {

constexpr const char* kLayoutFile = "shop/shop.xml";
constexpr const char* kTabs[] = {"btntower_a", "btntower_b", "btntower_c", "btntower_d", "btnsupplies"};

} // namespace

cShop::cShop()
{
    m_layout = acquireLayout(kLayoutFile);
    // A root with neither children nor attributes counts as not opened. loadStep() takes a null
    // m_layout as the sign to close at once.
    if (!m_layout || (m_layout->getChildCount() == 0 && m_layout->getAttributeCount() == 0)) {
        Engine::log("(EE) Can't open %s", kLayoutFile);
        releaseLayout(&m_layout);
    }
}

cShop::~cShop()
{
    releaseLayout(&m_layout);
}

void cShop::prepareResources()
{
    setOnePerStep(true);
    setResourceFiles({kLayoutFile});
}

bool cShop::loadStep()
{
    if (!cResourceLoader::loadStep())
        return false;
    m_empty = m_layout == nullptr;
    if (m_empty) {
        Engine::log("(EE) Can't open %s", kLayoutFile);
        return true;
    }
    build();
    return true;
}

void cShop::build()
{
    if (g_explodingManager)
        g_explodingManager->clear();
    loadLayout(m_layout);
    m_towers = std::make_unique<cPageTower>(m_layout, m_position);
    m_background = std::make_unique<gfxSprite>(m_layout, "background");

    addControl(new guiButton(ID_CLOSE, m_layout, "btnback"));
    if (m_showContinue)
        addControl(new guiButton(ID_CLOSE, m_layout, "btncontinue"));
    // Ids 2 to 6 give i from 0 to 4, so kTabs needs one name per tab id, in page order.
    for (int i = 0; i <= ID_LAST_TAB - ID_FIRST_TAB; ++i)
        addControl(new guiButton(ID_FIRST_TAB + i, m_layout, kTabs[i]));
    if (cPurchaseDispatcher::getInstance()) {
        addControl(new guiButton(ID_BUY_STARS, m_layout, "btnbuystars"));
        m_buyStars = std::make_unique<cBuyStars>();
    }
    m_widgets->setOrigin(&m_position);

    const cGameState* state = cGameState::getInstance();
    // Read before the loop below, because selectPage() writes this same key: with five pages the
    // loop leaves 4 in the profile until the last call puts the saved page back.
    const int page = state ? state->getInt(getProfileKey(KEY_SHOP_LAST_OPENED_PAGE), 0) : 0;
    // Every page once, at once, so that each starts from its finished
    // hidden or shown state.
    for (int i = 0; i < pageCount(); ++i)
        selectPage(i, true);
    selectPage(page, true);
    show(true);
    Engine::log("(II) Shop: opened on page %u%s.", m_towers->getCurrentPage(), m_showContinue ? " with continue" : "");
}

void cShop::unloadResources()
{
    cResourceLoader::unloadResources();
    m_widgets.reset();
    m_left = m_right = nullptr;
    cDialog::m_loaded = false;
    m_background.reset();
    m_towers.reset();
    m_buyStars.reset();
    show(false);
    if (cGameState* state = cGameState::getInstance())
        state->save();
}

int cShop::pageCount() const
{
    if (!m_towers)
        return 0;
    // Supplies take the index after the last tower page: with four tower pages that is 4, and
    // without supplies a request for 4 falls back to page 0.
    return m_towers->getPageCount() + (m_towers->getSupplies() ? 1 : 0);
}

void cShop::selectPage(int page, bool immediate)
{
    if (!m_towers)
        return;
    // A stored page beyond the tabs (an older or damaged profile) opens
    // the first one, and the profile then says so.
    if (page < 0 || page >= pageCount())
        page = 0;
    if (cGameState* state = cGameState::getInstance())
        state->setInt(getProfileKey(KEY_SHOP_LAST_OPENED_PAGE), page);
    m_towers->selectPage(page, immediate);
}

bool cShop::update(float dt)
{
    // Tested before visibility: build() never ran to show this shop, and answering false would
    // keep it open.
    if (m_empty)
        return true;
    if (!m_visible || !m_widgets)
        return false;
    if (m_buyStars && m_buyStars->isVisible()) {
        // Over the shop, which waits under it.
        m_buyStars->update(dt);
        return false;
    }
    if (g_explodingManager)
        g_explodingManager->update(dt);
    if (m_towers)
        m_towers->update(dt);
    const int id = m_widgets->update(dt);
    if (id == ID_BUY_STARS && m_buyStars) {
        m_buyStars->show(true);
        Engine::log("(II) Shop: the star shop is open.");
        return false;
    }
    if (id == ID_CLOSE) {
        cApp::hideBanner();
        if (g_explodingManager)
            g_explodingManager->clear();
        return true;
    }
    if (id >= ID_FIRST_TAB && id <= ID_LAST_TAB)
        selectPage(id - ID_FIRST_TAB, false);
    return false;
}

void cShop::draw()
{
    if (!m_visible || !m_widgets)
        return;
    // The position may change here. The pages are told through setOrigin, while the background
    // adds m_position on each draw.
    if (gfxRenderer::s_screenChanged) {
        center();
        if (m_towers)
            m_towers->setOrigin(m_position);
    }
    if (m_background) {
        const Vector2 at = *m_background->getPosition() + m_position;
        m_background->drawAt(at.x, at.y);
    }
    if (m_towers)
        m_towers->draw();
    if (g_explodingManager)
        g_explodingManager->drawAll();
    // Drawn after the pages and particles so that the buttons lie on top; the star shop comes last
    // because it covers the shop.
    m_widgets->draw();
    if (m_buyStars)
        m_buyStars->draw();
}

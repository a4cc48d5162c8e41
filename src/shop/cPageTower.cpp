/*
 * Runs the shop's tower and supplies pages around one shared set of info widgets. The item
 * selected on the current page decides the title, description, price and rank icon, and a buy
 * click goes back to that page, which takes the stars. The current page index has to be set before
 * anything is shown or refreshed, because it decides which of the two refresh methods applies.
 * Each frame offers the hint first, then updates the pages, then the info widgets. The pages only
 * change the profile; saving it after a purchase happens here.
 */
#include "cPageTower.h"

#include "cPageSuppliesSub.h"
#include "cPageTowerSub.h"
#include "cTowerLevelButton.h"
#include "cTowerStars.h"

#include "game/hud/cPriceButton.h"
#include "game/state/cGameState.h"
#include "game/tutorials/cTutorial.h"
#include "game/tutorials/cTutorialManager.h"
#include "game/world/cNode.h"
#include "system/app/cApp.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/cNotification.h"
#include "system/widgets/cToolTip.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "iXML.h"

#include <algorithm>

namespace {

// The announcement of every tower bought.
constexpr int kEverythingBoughtNotification = 11;
// The tool tip that points at the buy button.
constexpr int kBuyTip = 2;

// Without a game state the balance counts as 0, which also keeps the buy hint off.
int stars()
{
    const cGameState* state = cGameState::getInstance();
    return state ? state->getStars() : 0;
}

} // namespace

cPageTower::cPageTower(Engine::iXML* layout, const Vector2& origin) : m_info(std::make_unique<guiManager>())
{
    Engine::iXML* node = childOf(layout, "page_towers");
    m_money = new cAnimatedText(0, node, "info_money");
    m_title = new guiText(0, node, "info_title");
    m_description = new guiText(0, node, "info_description");
    m_unavailable = new guiText(0, node, "info_unavailable");
    m_buy = new cPriceButton(ID_BUY, node, "btn_buy_tower");
    m_stars = new cTowerStars(0, node, "info_stars");
    m_buySecond = new cPriceButton(ID_BUY_SECOND, node, "btn_buy_pack_2");
    m_supplyDescription = new guiText(0, node, "info_supply_description");
    m_packText = new guiText(0, node, "info_pack");
    m_packTextSecond = new guiText(0, node, "info_pack_2");
    // The list type is spelled out because the pointers have different classes, so a plain braced
    // list would give the loop no common type to deduce.
    for (guiObject* widget : std::initializer_list<guiObject*>{m_money, m_title, m_description, m_unavailable, m_buy,
                                                               m_stars, m_supplyDescription, m_buySecond, m_packText,
                                                               m_packTextSecond})
        m_info->add(widget);
    for (guiObject* widget : supplyWidgets())
        widget->setVisible(false);

    if (Engine::iXML* pages = childOf(node, "pages")) {
        for (int i = 0; i < pages->getChildCount(); ++i) {
            Engine::iXML* page = nullptr;
            if (pages->getChildAt(i, page) && page)
                m_pages.push_back(std::make_unique<cPageTowerSub>(i, page, origin));
        }
    }
    // Without this node m_supplies stays null, so the code below tests it, directly or through
    // isSuppliesPage, before using it.
    if (Engine::iXML* supplies = childOf(layout, "page_supplies"))
        m_supplies = std::make_unique<cPageSuppliesSub>(supplies, origin);
    m_info->setOrigin(&origin);
}

cPageTower::~cPageTower()
{
    if (cTutorialManager* tutorials = cApp::getTutorialManager())
        tutorials->stop(cTutorial::SHOP_BUY_UPGRADE);
}

// The first buy button is left out on purpose: both kinds of page use it, so each refresh sets its
// visibility itself.
std::vector<guiObject*> cPageTower::supplyWidgets() const
{
    return {m_supplyDescription, m_buySecond, m_packText, m_packTextSecond};
}

cPageTowerSub* cPageTower::getPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)].get() : nullptr;
}

void cPageTower::selectPage(int page, bool immediate)
{
    // The highest valid index. With four tower pages it is 4 when the supplies page exists and 3
    // when it does not. With no pages at all it is -1, so every request falls back to index 0, for
    // which getPage gives null.
    const int last = int(m_pages.size()) - (m_supplies ? 0 : 1);
    m_current = page >= 0 && page <= last ? unsigned(page) : 0u;
    // Visibility changes before the refresh below, because a tower page that becomes visible or
    // hidden resets its selection to the first button and refreshInfo reads that selection.
    for (size_t j = 0; j < m_pages.size(); ++j)
        m_pages[j]->setVisible(j == m_current, immediate);
    if (m_supplies)
        m_supplies->setVisible(isSuppliesPage(), immediate);
    if (isSuppliesPage())
        refreshSuppliesInfo();
    else
        refreshInfo();
    // No hint here: the shop passes through every page while it is built,
    // and the hint belongs to the page the player is shown.
    updatePages(0);
}

void cPageTower::setOrigin(const Vector2& origin)
{
    m_info->setOrigin(&origin);
    for (const auto& page : m_pages)
        page->setOrigin(origin);
    if (m_supplies)
        m_supplies->setOrigin(origin);
}

// Rebuilds the info area from the selected tower of the current page. It must run after each
// change of page, selection or rank, since title, description, price and icon are set here and not
// followed from frame to frame.
void cPageTower::refreshInfo()
{
    const cPageTowerSub* page = getPage(int(m_current));
    const cNode* node = page ? page->getSelectedNode() : nullptr;
    m_money->setValue(stars(), true);
    for (guiObject* widget : supplyWidgets())
        widget->setVisible(false);
    // A page whose tree has no buttons has no selected node. Everything about an item is then
    // hidden, and only the balance stays.
    if (!node) {
        m_title->setVisible(false);
        m_description->setVisible(false);
        m_unavailable->setVisible(false);
        m_buy->setVisible(false);
        m_stars->setStars(nullptr, 0, 0);
        return;
    }
    const int bought = node->getPurchasedSublevels();
    m_title->setVisible(true);
    m_description->setVisible(true);
    m_title->setText(page->getSelectedTitle());
    // Ranks run from -1 to 3 but descriptions from 0 to 2, so -1 uses the first and 3 the last.
    // The price index wraps instead: -1 as unsigned is 4294967295, a multiple of 3, giving 0. Rank
    // 3 also gives 0, but the button is hidden then.
    m_description->setText(page->getSelectedDescription(std::clamp(bought, 0, 2)));
    // -1 (not open yet) shows the first level's price.
    m_buy->setPrice(node->getShopPrice(int(unsigned(bought) % 3u)));
    m_buy->setEnabled(bought >= 0);
    m_buy->updateSprite();
    m_buy->setVisible(bought < cPageTowerSub::kMaxSublevel);
    // Any negative value (a damaged profile too) is a tower not open yet.
    m_unavailable->setVisible(bought < 0);
    if (bought < cPageTowerSub::kMaxSublevel)
        m_stars->setStars(node, std::max(bought, 0), 1);
    else
        m_stars->setStars(nullptr, 0, 0);
}

void cPageTower::refreshSuppliesInfo()
{
    if (!isSuppliesPage())
        return;
    m_money->setValue(stars(), true);
    m_unavailable->setVisible(false);
    m_stars->setStars(nullptr, 0, 0);
    // What the supply does stands in the info area, as a tower's does, in
    // a box that leaves room for the two packs.
    m_title->setVisible(true);
    m_title->setText(m_supplies->getSelectedTitle());
    m_description->setVisible(false);
    m_supplyDescription->setVisible(true);
    m_supplyDescription->setText(m_supplies->getSelectedDescription());
    // A locked supply has one offer, so pack 0 is shown and pack 1 hidden; an unlocked one shows
    // as many of the two slots as it has packs.
    const int offers = m_supplies->getOfferCount();
    cPriceButton* buttons[] = {m_buy, m_buySecond};
    guiText* texts[] = {m_packText, m_packTextSecond};
    for (int pack = 0; pack < 2; ++pack) {
        const bool offered = pack < offers;
        buttons[pack]->setPrice(m_supplies->getPrice(pack));
        // Enabling is set both ways because the first button is shared, and a tower that is not
        // open yet may have left it disabled.
        buttons[pack]->setEnabled(offered);
        buttons[pack]->updateSprite();
        buttons[pack]->setVisible(offered);
        texts[pack]->setText(m_supplies->getPackText(pack));
        texts[pack]->setVisible(offered);
    }
}

// Called every frame, so the cheap balance test comes first. The glow and the tip follow only when
// the tutorial manager agrees to start the tutorial.
void cPageTower::showBuyHint()
{
    // The limit itself is not enough: on a tower page 45 stars give no hint and 46 do.
    if (stars() <= (m_supplies && m_supplies->isVisible() ? kSuppliesBuyHintStars : kBuyHintStars))
        return;
    cTutorialManager* tutorials = cApp::getTutorialManager();
    if (!tutorials || !tutorials->start(cTutorial::SHOP_BUY_UPGRADE))
        return;
    m_buy->setGlow(true);
    if (g_toolTip) {
        Vector2 point;
        m_buy->getTopCenter(point);
        g_toolTip->showTipAt(kBuyTip, point, false);
    }
}

// Asks each page about its tree from the root button down. A page without buttons cannot hold the
// result back.
bool cPageTower::isEverythingBought() const
{
    for (const auto& page : m_pages) {
        const cTowerLevelButton* root = page->getButton(0);
        if (root && !page->isTreeComplete(root->getNode()))
            return false;
    }
    return true;
}

bool cPageTower::update(float dt)
{
    showBuyHint();
    return updatePages(dt);
}

// Returns true only when a buy click was refused, so a frame without a click and a successful
// purchase both give false.
bool cPageTower::updatePages(float dt)
{
    for (const auto& page : m_pages)
        if (page->update(dt))
            refreshInfo();
    // The supplies page is updated before the test for the current page, so it also advances while
    // a tower page is shown.
    if (m_supplies && m_supplies->update(dt) && isSuppliesPage())
        refreshSuppliesInfo();
    const int id = m_info->update(dt);
    // A click on any info widget that has an id ends the glow, whether or not something is bought.
    if (id != 0)
        m_buy->setGlow(false);
    if (id != ID_BUY && id != ID_BUY_SECOND)
        return false;
    if (g_toolTip)
        g_toolTip->cancelTip(kBuyTip);
    if (isSuppliesPage()) {
        if (!m_supplies->buy(id == ID_BUY ? 0 : 1))
            return true;
        refreshSuppliesInfo();
        if (cGameState* state = cGameState::getInstance())
            state->save();
        return false;
    }
    if (id != ID_BUY)
        return false;
    cPageTowerSub* page = getPage(int(m_current));
    // buyLevel has already stored the new rank when it returns, so the completeness check sees
    // this purchase. The last tower of all can therefore raise two announcements, the one for its
    // kind and this one.
    if (page && page->buyLevel()) {
        if (isEverythingBought())
            if (cNotification* notification = cApp::getNotification())
                notification->notify(kEverythingBoughtNotification, nullptr, false);
        refreshInfo();
        if (cGameState* state = cGameState::getInstance())
            state->save();
        return false;
    }
    return true;
}

// The balance is passed on every frame, so stars that change without a refresh still reach the
// counter.
void cPageTower::draw()
{
    m_money->setValue(stars(), false);
    m_info->draw();
    for (const auto& page : m_pages)
        page->draw();
    if (m_supplies)
        m_supplies->draw();
}

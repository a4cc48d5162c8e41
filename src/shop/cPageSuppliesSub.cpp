/*
 * Runs a shop page of supplies: their buttons, the selection, and buying packs or unlocks for
 * stars. A supply is known by its index, the kind, which ties together its button, its record, its
 * widget id and its entry in the supplies control. Becoming visible picks the selection and
 * refreshes the buttons, update turns a tap into a new selection, and the getters and buy then
 * work on the selected supply. Whether it is locked decides what is offered: one unlock, or the
 * packs of its record. Counts and stars live in the game state and are read anew when needed.
 */
#include "cPageSuppliesSub.h"

#include "cSuppliesButton.h"
#include "guiImageBackground.h"

#include "game/state/cGameState.h"
#include "game/state/cSuppliesControl.h"
#include "game/state/profileKeys.h"
#include "system/app/cApp.h"
#include "system/app/appScreens.h"
#include "system/particles/cExplodingManager.h"
#include "system/render/gfxSprite.h"
#include "system/render/layoutNodes.h"
#include "system/widgets/guiManager.h"

#include "cReportSystem.h"
#include "iXML.h"
#include "log.h"

#include <algorithm>
#include <string>

namespace {

// The effect played where a bought supply is selected.
constexpr const char* kBoughtEffect = "exploding_technics_2";

// The title and description getters return references, so their empty answer must be an object
// that outlives the call.
const std::wstring kNoText;

// May be null; the callers test it before use.
cSuppliesControl* supplies() { return cSuppliesControl::getInstance(); }

void report(const char* event, const char* key1, const char* value1, const char* key2, const char* value2)
{
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->logEventWithParams(event, key1, value1, key2, value2, nullptr);
}

// Where the purchase is made, as the analytics name it: the shop over the
// map is reached between missions, the one over a mission from the game.
const char* purchasePlace()
{
    switch (cApp::s_shopReturnMode) {
    case APP_MODE_SELECTION: return "mission";
    case APP_MODE_MISSION: return "game";
    default: return "unknown";
    }
}

} // namespace

// Thousands are cut off, not rounded: 999 gives "999", 1000 gives "1K" and 1999 still gives "1K".
std::wstring formatCount(int n)
{
    if (n >= 1000)
        return std::to_wstring(n / 1000) + L"K";
    return std::to_wstring(n);
}

cPageSuppliesSub::cPageSuppliesSub(Engine::iXML* page, const Vector2& origin)
    : m_widgets(std::make_unique<guiManager>())
{
    m_background = new guiImageBackground(1, page, "background");
    m_widgets->add(m_background);
    m_selection = spriteOf(page, "selection");
    m_selectionPage = spriteOf(page, "selection_page");
    m_icon = spriteOf(page, "icon");
    // The counters are left as they are: a locked supply (-1 or absent)
    // opens by finished missions or at its unlock price, never by a visit.
    if (Engine::iXML* bonuses = childOf(page, "bonuses")) {
        for (int i = 0; i < bonuses->getChildCount(); ++i) {
            Engine::iXML* child = nullptr;
            if (bonuses->getChildAt(i, child) && child)
                addSupply(child);
        }
    }
    setOrigin(origin);
    for (cSuppliesButton* button : m_buttons)
        button->setVisible(false);
    m_widgets->hide();
    // Every fade ends here: the page is built hidden, without a flash.
    for (size_t i = 0; i < m_widgets->size(); ++i)
        m_widgets->at(i)->update(1000.0f);
}

// Defaulted here, where guiManager.h is included, because std::unique_ptr needs the complete type
// to delete the manager.
cPageSuppliesSub::~cPageSuppliesSub() = default;

// The kind is the number of supplies read so far, so the order of the children under "bonuses"
// must match the numbering that the supplies control and suppliesType2Name use.
void cPageSuppliesSub::addSupply(Engine::iXML* node)
{
    const int kind = int(m_items.size());
    auto* button = new cSuppliesButton(kFirstButtonId + kind, node);
    m_buttons.push_back(button);
    m_widgets->add(button);
    // The record must be stored before the caption is set, because counter answers 0 for a kind
    // that m_items does not hold yet.
    m_items.push_back(std::make_unique<sSupplyItem>(sSupplyItem::read(node)));
    button->setCaptionText(formatCount(counter(kind)), 0);
}

int cPageSuppliesSub::counter(int kind) const
{
    const cGameState* state = cGameState::getInstance();
    if (!state || kind < 0 || kind >= int(m_items.size()))
        return 0;
    // A locked counter (-1) owns nothing.
    return std::max(state->getInt(m_items[size_t(kind)]->id.c_str(), 0), 0);
}

// Without a supplies control every supply counts as locked.
bool cPageSuppliesSub::isLocked(int kind) const
{
    cSuppliesControl* control = supplies();
    return !control || !control->isAvailable(kind, true);
}

cSuppliesButton* cPageSuppliesSub::getButton(int kind) const
{
    return kind >= 0 && kind < int(m_buttons.size()) ? m_buttons[size_t(kind)] : nullptr;
}

// The one range check of the selection: select stores any number, and an invalid one gives null
// here, which the getters and buy turn into empty text, 0 or a refusal.
const sSupplyItem* cPageSuppliesSub::getSelectedRecord() const
{
    return m_selected >= 0 && m_selected < int(m_items.size()) ? m_items[size_t(m_selected)].get() : nullptr;
}

const std::wstring& cPageSuppliesSub::getSelectedTitle() const
{
    const sSupplyItem* item = getSelectedRecord();
    return item ? item->title : kNoText;
}

const std::wstring& cPageSuppliesSub::getSelectedDescription() const
{
    const sSupplyItem* item = getSelectedRecord();
    return item ? item->description : kNoText;
}

// A locked supply has exactly one offer, its unlock, whatever its record lists; with no valid
// selection there is none.
int cPageSuppliesSub::getOfferCount() const
{
    const sSupplyItem* item = getSelectedRecord();
    if (!item)
        return 0;
    return isLocked(m_selected) ? 1 : item->packCount;
}

// The range check also covers a missing selection, since getOfferCount is then 0, so the record
// can be used below without a null test. A result of 0 can mean that the offer does not exist: for
// a locked supply, pack 1 gives 0. That is why buy checks the range itself.
int cPageSuppliesSub::getPrice(int pack) const
{
    if (pack < 0 || pack >= getOfferCount())
        return 0;
    if (isLocked(m_selected))
        return int(supplies() ? supplies()->getParams(m_selected).price_unlock_now : 0);
    return getSelectedRecord()->prices[size_t(pack)];
}

// For a locked supply this is the amount its unlock starts with, not a pack of the record.
int cPageSuppliesSub::getPack(int pack) const
{
    if (pack < 0 || pack >= getOfferCount())
        return 0;
    if (isLocked(m_selected))
        return int(supplies() ? supplies()->getParams(m_selected).starting_value : 0);
    return getSelectedRecord()->packs[size_t(pack)];
}

// An unlock has no text in the record, so it is made from the starting value: 3 gives "+3".
std::wstring cPageSuppliesSub::getPackText(int pack) const
{
    if (pack < 0 || pack >= getOfferCount())
        return {};
    if (isLocked(m_selected))
        return L"+" + std::to_wstring(supplies() ? supplies()->getParams(m_selected).starting_value : 0u);
    return getSelectedRecord()->packTexts[size_t(pack)];
}

// Nothing is changed until the selection, the offer and the balance have all been checked, so a
// false result leaves stars and counters as they were. A balance equal to the price is enough.
bool cPageSuppliesSub::buy(int pack)
{
    cGameState* state = cGameState::getInstance();
    const sSupplyItem* item = getSelectedRecord();
    if (!state || !item)
        return false;
    const int kind = m_selected;
    const char* name = suppliesType2Name(kind);
    if (pack < 0 || pack >= getOfferCount()) {
        // An offer that does not exist is no free unlock and no free pack.
        Engine::log("(WW) Shop: supply %s has no pack %d.", name ? name : item->id.c_str(), pack);
        return false;
    }
    // Lock state and price are fixed before anything is paid, because the unlock below can change
    // what isLocked and getPrice answer, while the branch and the log line need the values from
    // before the purchase.
    const bool locked = isLocked(kind);
    const int price = getPrice(pack);
    if (state->getStars() < price)
        return false;
    state->setStars(state->getStars() - price);
    if (locked) {
        if (cSuppliesButton* button = getButton(kind))
            button->setGrayed(false);
        // Held in a named string so that the pointer passed to the report stays valid during the
        // call.
        const std::string finished =
            std::to_string(state->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0));
        report("unlock_supply", "supply", name ? name : "", "finished_mission_count", finished.c_str());
        if (supplies())
            supplies()->unlock(kind);
    } else {
        state->addInt(item->id.c_str(), getPack(pack));
        report("buy_supply", "supply", name ? name : "", "from", purchasePlace());
    }
    // Read back after the purchase, so the log and the caption show the new count.
    const int count = counter(kind);
    Engine::log("(II) Shop: supply %s, %s %d, bought for %d stars; %d owned.", name ? name : item->id.c_str(),
                locked ? "unlock" : "pack", pack, price, count);
    if (cSuppliesButton* button = getButton(kind))
        button->setCaptionText(formatCount(count), 0);
    if (g_explodingManager && m_selection) {
        // A copy, because applyAnchor changes the point it is given and the record must keep its
        // own position.
        Vector2 at = item->selectionPos + m_origin;
        m_selection->applyAnchor(&at);
        g_explodingManager->spawn(kBoughtEffect, &at, false);
    }
    return true;
}

// Brings the buttons in line with the game state: grey when locked, and with the current count. A
// locked counter of -1 shows as "0", since counter never goes below zero.
void cPageSuppliesSub::refreshButtons()
{
    for (size_t kind = 0; kind < m_buttons.size(); ++kind) {
        m_buttons[kind]->setGrayed(isLocked(int(kind)));
        m_buttons[kind]->setCaptionText(formatCount(counter(int(kind))), 0);
    }
}

void cPageSuppliesSub::setVisible(bool visible, bool immediate)
{
    // A repeated call changes nothing, so it also keeps the supply the player has selected.
    if (visible == m_visible)
        return;
    m_visible = visible;
    const cGameState* state = cGameState::getInstance();
    // The profile names the supply to open with. A value outside the list falls back to the first
    // one: with 5 supplies, 9 selects 0.
    const int wanted = state ? state->getInt(getProfileKey(KEY_SHOP_OPENED_BONUS), 0) : 0;
    m_selected = wanted >= 0 && wanted < int(m_items.size()) ? wanted : 0;
    // Applies to this switch only. It must be set before the manager shows or hides the
    // background, and is taken back afterwards so that later switches fade again.
    m_background->setNoFade(immediate);
    if (visible)
        m_widgets->show();
    else
        m_widgets->hide();
    m_background->setNoFade(false);
    for (cSuppliesButton* button : m_buttons) {
        button->setVisible(visible);
        button->setEnabled(visible);
    }
    // Counters and locks may have changed while the page was hidden.
    if (visible)
        refreshButtons();
}

void cPageSuppliesSub::select(int kind)
{
    m_selected = kind;
}

// Returns true when a supply was tapped, even if it was selected already. Ids below the first
// button or past the last one leave the selection alone.
bool cPageSuppliesSub::update(float dt)
{
    const int id = m_widgets->update(dt);
    const int kind = id - kFirstButtonId;
    if (id < kFirstButtonId || kind >= int(m_buttons.size()))
        return false;
    select(kind);
    return true;
}

void cPageSuppliesSub::draw()
{
    // The background (it still fades out after the page is left), the
    // selection over it, then the supplies.
    const sSupplyItem* item = getSelectedRecord();
    for (size_t i = 0; i < m_widgets->size(); ++i) {
        guiObject* widget = m_widgets->at(i);
        if (widget->isVisible())
            widget->draw();
        // Drawn inside the loop, right after the background: the background was added first, so
        // the selection ends up above it and below the buttons. It is left out once the page is
        // hidden, even while the background still fades.
        if (widget == m_background && m_visible && m_selection && item) {
            const Vector2 at = item->selectionPos + m_origin;
            m_selection->drawAt(at.x, at.y);
        }
    }
    if (m_visible && m_selectionPage) {
        // The sprite's position is relative to the page, so the origin is added at each draw.
        const Vector2 at = *m_selectionPage->getPosition() + m_origin;
        m_selectionPage->drawAt(at.x, at.y);
    }
    if (m_icon) {
        const Vector2 at = *m_icon->getPosition() + m_origin;
        m_icon->drawAt(at.x, at.y);
    }
}

// The origin is kept here as well as in the manager, because the selection, page and icon sprites
// are drawn directly and not as widgets.
void cPageSuppliesSub::setOrigin(const Vector2& origin)
{
    m_origin = origin;
    m_widgets->setOrigin(&origin);
}

/*
 * Offers the beginner's pack, buys it through the purchase dispatcher and grants it when the
 * result arrives. Showing builds the widgets and counts the showing in the profile; hiding
 * releases them and records there whether the offer may return. Two flags steer this: m_ready is
 * false while a result is awaited, and m_buyPending stays set after a purchase attempt until a
 * success or the next showing clears it. The countdown to a second offer runs in update even while
 * the dialog is hidden.
 */
#include "cBeginersDialog.h"

#include "cPurchaseDispatcher.h"

#include "game/state/cGameState.h"
#include "game/state/cSuppliesControl.h"
#include "game/state/profileKeys.h"
#include "system/documents/layoutDocuments.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cReportSystem.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <cmath>

namespace {

cGameState* gameState()
{
    return cGameState::getInstance();
}

int pushedCount()
{
    const cGameState* state = gameState();
    return state ? state->getInt(getProfileKey(KEY_BEGINNER_DIALOG_PUSHED), 0) : 0;
}

void replaceFirst(std::wstring& text, const std::wstring& what, const std::wstring& with)
{
    const size_t at = text.find(what);
    if (at != std::wstring::npos)
        text.replace(at, what.size(), with);
}

} // namespace

cBeginersDialog::cBeginersDialog()
{
    addProductKey(m_purchaseKey);
    if (const cGameState* state = gameState())
        m_againTime = float(state->getUInt(getProfileKey(KEY_BEGINNER_DIALOG_AGAIN_TIME), 0));
    m_againStored = m_againTime;
}

cBeginersDialog::~cBeginersDialog()
{
    if (m_built) {
        // Taken down without the hide that ends a showing: the profile is left as it is.
        m_built = false;
        m_widgets.reset();
    }
}

bool cBeginersDialog::wasGiven()
{
    const cGameState* state = gameState();
    return state && state->getInt(getProfileKey(KEY_BEGINNER_PACK_GIVEN), 0) != 0;
}

bool cBeginersDialog::isDue() const
{
    const cGameState* state = gameState();
    if (!state || wasGiven() || m_visible)
        return false;
    // With no showing yet, one finished mission is enough. After one showing the countdown must
    // have run out, and from 2 on the pack is not offered again.
    const int pushed = pushedCount();
    if (pushed == 0)
        return state->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0) >= 1;
    return pushed == 1 && m_againTime <= 0.0f;
}

int cBeginersDialog::countAvailableSupplies()
{
    cSuppliesControl* supplies = cSuppliesControl::getInstance();
    int k = 0;
    // Stops at the first missing kind: with kinds 0 and 2 available the result is 1. Without a
    // supplies control it is 0.
    while (k < SUPPLY_KIND_COUNT && supplies && supplies->isAvailable(k, false))
        ++k;
    return k;
}

guiButton* cBeginersDialog::getIcon(int index) const
{
    return index >= 0 && size_t(index) < m_icons.size() ? m_icons[size_t(index)] : nullptr;
}

void cBeginersDialog::show(bool visible)
{
    cDialog::show(visible);
    m_ready = true;
    if (!visible) {
        release();
        return;
    }
    m_buyPending = false;
    build();
    // build does nothing while the widgets exist, so a button left disabled by an earlier purchase
    // is enabled here.
    if (m_built && m_left)
        m_left->setEnabled(true);
    m_packIndex = countAvailableSupplies();
    if (cGameState* state = gameState())
        state->setInt(getProfileKey(KEY_BEGINNER_DIALOG_PUSHED), pushedCount() + 1);
    for (size_t k = 0; k < m_icons.size(); ++k) {
        // With fewer than 4 kinds in a row, only the icon of the missing kind is visible;
        // otherwise icons 4 to 7 appear together.
        const bool shown = m_packIndex < 4 ? int(k) == m_packIndex : k >= 4;
        m_icons[k]->setVisible(shown);
    }
    Engine::log("(II) Beginner's pack offered (pack %d).", m_packIndex + 1);
}

void cBeginersDialog::build()
{
    if (m_built)
        return;
    Engine::iXML* root = acquireLayout(kLayout);
    if (!root || root->getChildCount() == 0) {
        Engine::log("(EE) Can't open %s", kLayout);
        releaseLayout(&root);
        return;
    }
    loadLayout(root);
    Engine::stringToNarrow(m_price, root->getAttribute("packprice"));
    int32_t value = 0;
    // The assignment yields value itself, so each conversion starts from 0 and not from the
    // previous number.
    m_stars = Engine::stringToInt(value = 0, root->getAttribute("packstars"));
    m_addCount = Engine::stringToInt(value = 0, root->getAttribute("packaddcount"));

    m_text = new guiText(ID_TEXT, root, "text");
    m_widgets->add(m_text);
    std::wstring text = m_text->getText();
    replaceFirst(text, L"%pr", Engine::fromUtf8(m_price));
    replaceFirst(text, L"%st", std::to_wstring(m_stars));
    m_text->setText(text);

    m_icons.clear();
    for (int k = 0; k < 8; ++k) {
        const std::string name = "icon" + std::to_string(k);
        auto* icon = new guiButton(ID_FIRST_ICON + k, root, name.c_str());
        m_icons.push_back(icon);
        m_widgets->add(icon);
    }
    m_widgets->setOrigin(&m_position);
    if (m_visible)
        m_widgets->show();
    m_built = true;
    releaseLayout(&root);
}

void cBeginersDialog::release()
{
    // The profile changes below happen once per showing, because a second hide finds nothing
    // built.
    if (!m_built)
        return;
    m_built = false;
    m_widgets.reset();
    m_left = m_right = nullptr;
    m_text = nullptr;
    m_icons.clear();
    cGameState* state = gameState();
    if (!state)
        return;
    // Still pending means that a purchase was tried without success. After the first showing this
    // starts the 2700 second countdown; after a later one it only logs an event. Without a pending
    // purchase the count becomes 2 and the offer is over.
    if (m_buyPending) {
        if (pushedCount() == 1) {
            m_againTime = kAgainSeconds;
            m_againStored = m_againTime;
            state->setUInt(getProfileKey(KEY_BEGINNER_DIALOG_AGAIN_TIME), unsigned(kAgainSeconds));
        } else if (Engine::cReportSystem* reports = Engine::getReportSystem()) {
            reports->logEvent("cant_buy_twice_beg_pack");
        }
    } else {
        state->setInt(getProfileKey(KEY_BEGINNER_DIALOG_PUSHED), 2);
    }
    state->save();
}

void cBeginersDialog::draw()
{
    if (m_built && m_visible)
        cDialog::draw();
}

void cBeginersDialog::reportResult(const char* result, int packIndex)
{
    Engine::cReportSystem* reports = Engine::getReportSystem();
    if (!reports)
        return;
    const char* moment = pushedCount() == 1 ? "first time" : "show again (second time)";
    const std::string pack = std::to_string(packIndex + 1);
    reports->logEventWithParams("buy_beg_pack", "result", result, "moment", moment, "pack-index", pack.c_str(),
        nullptr);
}

bool cBeginersDialog::update(float dt)
{
    if (m_againTime > 0.0f) {
        m_againTime -= dt;
        // The profile is updated after more than 60 seconds of change instead of every frame, and
        // once more when the time runs out: 2700 is first replaced just below 2640.
        if (std::fabs(m_againTime - m_againStored) > 60.0f || m_againTime <= 0.0f) {
            m_againStored = m_againTime;
            if (cGameState* state = gameState())
                state->setUInt(getProfileKey(KEY_BEGINNER_DIALOG_AGAIN_TIME),
                    m_againTime > 0.0f ? unsigned(m_againTime) : 0u);
        }
    }
    if (!m_visible)
        return false;
    if (!cDialog::update(dt))
        return false;
    const int result = m_lastResult == kClosedByBack ? int(ID_CLOSE) : m_lastResult;
    // While a result is awaited, only closing gets through.
    if (!m_ready && result != ID_CLOSE)
        return false;
    if (result == ID_CLOSE) {
        // Reported before the hide, because release can raise the showing count to 2 and so change
        // the reported moment.
        reportResult("closed", countAvailableSupplies());
        show(false);
    } else if (result == ID_BUY) {
        m_buyPending = true;
        // Cleared before buy is called, so that a result delivered during the call is not
        // overwritten.
        m_ready = false;
        if (m_left)
            m_left->setEnabled(false);
        cPurchaseDispatcher* dispatcher = cPurchaseDispatcher::getInstance();
        if (dispatcher)
            dispatcher->addDelegate(this);
        // A purchase that never started has no result to wait for.
        if ((!dispatcher || !dispatcher->buy(m_purchaseKey)) && m_visible && !m_ready) {
            m_ready = true;
            if (m_left)
                m_left->setEnabled(true);
        }
    }
    return true;
}

bool cBeginersDialog::onTransactionFinished(const std::string& key, int error, int)
{
    if (key != m_purchaseKey)
        return m_ready;
    m_ready = true;
    if (m_built && m_left)
        m_left->setEnabled(true);
    if (error == 0) {
        // Cleared before the hide, so release does not start the countdown. A failed purchase
        // leaves it set.
        m_buyPending = false;
        if (wasGiven())
            Engine::log("(WW) The beginner's pack was given before: this purchase gives nothing.");
        else
            grantPack();
        if (m_built)
            show(false);
    }
    return m_ready;
}

// m_stars and m_addCount survive release, so a purchase that finishes after the dialog was closed
// still grants the amounts read at build.
void cBeginersDialog::grantPack()
{
    cGameState* state = gameState();
    if (!state)
        return;
    // Counted again, since the supplies may have changed since the showing: 2 unlocks kind 2,
    // while 4 adds m_addCount to each kind.
    const int n = countAvailableSupplies();
    // Has to precede the write of 2 below, since reportResult reads the showing count to name the
    // moment.
    reportResult("success", n);
    state->setInt(getProfileKey(KEY_BEGINNER_DIALOG_PUSHED), 2);
    state->setInt(getProfileKey(KEY_BEGINNER_PACK_GIVEN), 1);
    if (n < SUPPLY_KIND_COUNT) {
        if (cSuppliesControl* supplies = cSuppliesControl::getInstance())
            supplies->unlock(n);
    } else {
        for (int kind = 0; kind < SUPPLY_KIND_COUNT; ++kind) {
            const char* counter = getProfileKey(suppliesType2Const(kind));
            state->setInt(counter, state->getInt(counter, 0) + m_addCount);
        }
    }
    state->setStars(state->getStars() + m_stars);
    Engine::log("(II) Beginner's pack given: %d stars, pack %d.", m_stars, n + 1);
    state->save();
}

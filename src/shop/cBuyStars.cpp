/*
 * Sells star packages: building reads the layout, adds the bonuses active at that moment to each
 * package's stars and makes its button. Each update goes either to the open overlay (free stars,
 * promo code or payment choice) or to the shop's own controls. A tap on a package starts a
 * purchase and clears m_ready until onTransactionFinished brings the result, credits the amount
 * the button showed and saves. Amounts are fixed at build, so a change in the stored promo code
 * makes the shop release and build itself again.
 */
#include "cBuyStars.h"

#include "cFreeStars.h"
#include "cPromocode.h"
#include "cPurchaseDispatcher.h"
#include "cSelectPaymentMethod.h"
#include "promocodeCheck.h"

#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/state/cPriceTable.h"
#include "game/state/profileKeys.h"
#include "system/app/cApp.h"
#include "system/documents/layoutDocuments.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/gfxObject.h"
#include "system/widgets/cSlideControls.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiEditBox.h"
#include "system/widgets/guiImage.h"
#include "system/widgets/guiManager.h"
#include "system/widgets/guiText.h"

#include "cReportSystem.h"
#include "converters.h"
#include "iXML.h"
#include "log.h"
#include "textUtils.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>

namespace {

std::string attributeWord(Engine::iXML* node, const char* name)
{
    std::string word;
    Engine::stringToNarrow(word, node->getAttribute(name));
    return word;
}

// Percentages are added, not compounded: active offers of 20 and 30 give 50.
int bonusPercent(const sStarOffers& offers, bool promocode)
{
    int percent = 0;
    if (offers.bonus.active)
        percent += offers.bonus.percent;
    if (offers.christmas.active)
        percent += offers.christmas.percent;
    if (promocode)
        percent += cApp::getPromocodeBonusPercent();
    return percent;
}

bool anyBonus(const sStarOffers& offers, bool promocode)
{
    return offers.bonus.active || offers.christmas.active || promocode;
}

sStarOffers currentOffers()
{
    const cPurchaseDispatcher* dispatcher = cPurchaseDispatcher::getInstance();
    return dispatcher ? dispatcher->getOffers() : sStarOffers();
}

} // namespace

cBuyStars::cBuyStars() = default;

cBuyStars::~cBuyStars()
{
    release();
}

int cBuyStars::shownStars(int stars, const sStarOffers& offers, bool promocode)
{
    if (!anyBonus(offers, promocode))
        return stars;
    // The product is formed in 64 bits and the fraction of the bonus is cut off: 155 stars at 50
    // percent give 7750 / 100 = 77.5, so 77 extra and 232 in all.
    const int64_t bonus = int64_t(float(int64_t(bonusPercent(offers, promocode)) * stars) / 100.0f);
    return int(std::clamp<int64_t>(int64_t(stars) + bonus, 0, INT_MAX));
}

std::wstring cBuyStars::starCaption(int stars, const sStarOffers& offers, bool promocode)
{
    std::wstring text = std::to_wstring(stars);
    // The bonus is taken as the difference from shownStars, so the caption matches the amount
    // credited later: 155 stars at 50 percent read "155+77".
    if (anyBonus(offers, promocode))
        text += L"+" + std::to_wstring(shownStars(stars, offers, promocode) - stars);
    return text;
}

void cBuyStars::show(bool visible)
{
    cDialog::show(visible);
    m_ready = true;
    if (visible)
        build();
    else
        release();
}

void cBuyStars::build()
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
    const sStarOffers offers = currentOffers();
    const bool promocode = cApp::hasPromocode();

    m_hasList = false;
    m_list = nullptr;
    Engine::iXML* child = nullptr;
    if (root->getChild("list", child) && child) {
        m_list = new cSlideControls(0, child);
        // The items get explicit positions below, so that each arrow can sit on its own button.
        m_list->m_autoPlace = false;
        addControl(m_list);
        m_hasList = true;
    }
    m_packageKeys.clear();
    Engine::iXML* buttons = nullptr;
    if (root->getChild("buy_buttons", buttons) && buttons) {
        for (int i = 0; i < buttons->getChildCount(); ++i) {
            Engine::iXML* entry = nullptr;
            if (!buttons->getChildAt(i, entry) || !entry)
                continue;
            auto* button = new guiButton(ID_FIRST_PACKAGE + i, entry);
            const std::wstring price = entry->getAttribute("default_price");
            const std::string key = attributeWord(entry, "purchase_key");
            int32_t stars = 0;
            if (!entry->getAttribute("stars").empty())
                Engine::stringToInt(stars, entry->getAttribute("stars"));
            // release does not clear these two maps, so a result that arrives after the shop was
            // closed still finds its package and amount.
            m_packageStars[key] = stars;
            m_shownStars[key] = shownStars(stars, offers, promocode);
            m_packageKeys.push_back(key);
            addProductKey(key);
            button->setCaptionText(price, 0);
            button->setCaptionText(starCaption(stars, offers, promocode), 1);
            auto* arrow = new guiImage(0, entry, "arrow");

            // Price, arrow and stars as one line centred on the button.
            const Vector2 at = button->getPosition();
            guiText* priceText = button->getCaption(0);
            guiText* starsText = button->getCaption(1);
            const float y0 = priceText ? priceText->getPosition().y : 0.0f;
            const float w0 = priceText ? priceText->getTextWidth() : 0.0f;
            const float w1 = starsText ? starsText->getTextWidth() : 0.0f;
            const float wa = float(arrow->getWidth());
            // Half the width of the whole line, with a gap of 10 on each side of the arrow. Widths
            // of 40, 30 and 50 make 140, so half is 70: the price starts at -70, the arrow at -20
            // and the stars at 20, ending at 70.
            const int half = gfxTruncate(w0 + wa + w1 + 20.0f) / 2;
            if (priceText) {
                const Vector2 p(float(-half), y0);
                priceText->setPosition(&p);
            }
            // The arrow is a widget of its own, so its place includes the button's position, while
            // the captions are placed relative to the button.
            const Vector2 arrowAt(at.x + float(gfxTruncate(w0)) + 10.0f - float(half),
                at.y - float(unsigned(arrow->getHeight()) / 2u));
            arrow->setPosition(&arrowAt);
            if (starsText) {
                const Vector2 p(float(gfxTruncate(w0)) + 20.0f + wa - float(half), y0);
                starsText->setPosition(&p);
            }
            if (m_list) {
                m_list->addItem(button, at);
                m_list->addItem(arrow, arrowAt);
            } else {
                m_widgets->add(button);
                m_widgets->add(arrow);
            }
        }
    }
    cGameState* state = cGameState::getInstance();
    m_money = new cAnimatedText(ID_MONEY, root, "info_money");
    m_money->setValue(state ? state->getStars() : 0, true);
    m_widgets->add(m_money);
    m_widgets->add(new cAnimatedText(ID_INFO_BUY, root, "info_buy"));
    m_widgets->add(new cAnimatedText(ID_INFO_BUY_BONUS, root, "info_buy_bonus"));
    auto* bonus = new cAnimatedText(ID_INFO_BONUS, root, "info_bonus");
    // The bonus line speaks only while something adds stars.
    bonus->setVisible(anyBonus(offers, promocode));
    m_widgets->add(bonus);
    m_smsButton = nullptr;
    if (root->getChild("btn_pay_by_SMS", child) && child) {
        m_smsButton = new guiButton(ID_SMS, child);
        // This key gets no shown amount here, which is why creditPurchase can fall back to the
        // price table.
        m_smsKey = attributeWord(child, "purchase_key");
        addProductKey(m_smsKey);
        m_widgets->add(m_smsButton);
    }
    if (root->getChild("btn_free_stars", child) && child)
        m_widgets->add(new guiButton(ID_FREE_STARS, child));
    if (root->getChild("btn_promocode", child) && child)
        m_widgets->add(new guiButton(ID_PROMOCODE, child));

    m_overlay = nullptr;
    m_widgets->setOrigin(&m_position);
    // updateOverlay rebuilds the shop while it stays visible and no show call follows, so the new
    // widgets are shown here.
    if (m_visible)
        m_widgets->show();
    m_built = true;
    releaseLayout(&root);
}

void cBuyStars::release()
{
    if (!m_built)
        return;
    m_built = false;
    // m_overlay only borrows one of the three dialogs reset below, so it is hidden while that
    // dialog still exists.
    if (m_overlay)
        m_overlay->show(false);
    m_overlay = nullptr;
    m_freeStars.reset();
    m_promocode.reset();
    m_payment.reset();
    // Covers a release while the shop is still open, as in the rebuild after a promo code.
    if (m_widgets && m_visible)
        m_widgets->hide();
    m_widgets.reset();
    // These pointers refer to widgets of the manager just destroyed. The null values also make
    // draw, update and the crediting code skip them.
    m_left = m_right = nullptr;
    m_list = nullptr;
    m_money = nullptr;
    m_smsButton = nullptr;
}

guiButton* cBuyStars::getPackageButton(int index) const
{
    if (index < 0 || index >= getPackageCount())
        return nullptr;
    // With a list the package buttons are its items, so it is searched first. The arrows in it
    // have id 0 and cannot match, which keeps the cast valid.
    if (m_list)
        for (size_t i = 0; i < m_list->getItemCount(); ++i)
            if (guiObject* item = m_list->getItem(int(i)); item && item->getId() == ID_FIRST_PACKAGE + index)
                return static_cast<guiButton*>(item);
    return static_cast<guiButton*>(getControl(ID_FIRST_PACKAGE + index));
}

const std::string& cBuyStars::getPackageKey(int index) const
{
    // Gives the returned reference a lasting empty string to refer to when the index is out of
    // range.
    static const std::string none;
    return index >= 0 && index < getPackageCount() ? m_packageKeys[size_t(index)] : none;
}

int cBuyStars::getShownStars(const std::string& key) const
{
    const auto it = m_shownStars.find(key);
    return it == m_shownStars.end() ? 0 : it->second;
}

void cBuyStars::draw()
{
    cDialog::draw();
    if (m_overlay)
        m_overlay->draw();
}

void cBuyStars::openOverlay(int id)
{
    if (!m_built)
        return;
    switch (id) {
    case ID_FREE_STARS:
        // Each dialog is made at its first opening and kept until release, so opening it again
        // shows the same object.
        if (!m_freeStars)
            m_freeStars = std::make_unique<cFreeStars>();
        m_freeStars->show(true);
        m_overlay = m_freeStars.get();
        break;
    case ID_PROMOCODE:
        if (!m_promocode)
            m_promocode = std::make_unique<cPromocode>();
        m_promocode->show(true);
        m_overlay = m_promocode.get();
        break;
    case ID_SMS:
        if (!m_payment)
            m_payment = std::make_unique<cSelectPaymentMethod>();
        m_payment->show(true);
        m_overlay = m_payment.get();
        break;
    default: return;
    }
    Engine::log("(II) Star shop: dialog %d opened.", id);
}

void cBuyStars::updateOverlay(float dt)
{
    // update calls this only while an overlay is open, so a dialog not yet made, whose pointer is
    // null, cannot match.
    if (m_overlay == m_promocode.get()) {
        // Remembered before the code is checked, so that a change made by the check shows in the
        // comparison below.
        const bool stored = cApp::hasPromocode();
        if (!m_promocode->update(dt) && m_promocode->getResult() == 1)
            cPromocode::onCheckResult(m_promocode.get(), checkPromocode(m_promocode->getTypedCode()));
        else if (m_promocode->getResult() == 2 || m_promocode->getResult() == kClosedByBack)
            m_promocode->show(false);
        if (!m_promocode->isVisible()) {
            // Cleared before the rebuild, because release destroys the promo code dialog this
            // points to.
            m_overlay = nullptr;
            if (stored != cApp::hasPromocode()) {
                // The packages now show the promo code's bonus.
                release();
                build();
            }
        }
        return;
    }
    if (m_overlay == m_payment.get()) {
        if (m_payment->update(dt)) {
            const int result = m_payment->getResult();
            m_payment->show(false);
            // The overlay is gone before the purchase starts, so the next update reaches the shop
            // itself again.
            m_overlay = nullptr;
            if (result == cSelectPaymentMethod::ID_SMS && !m_smsKey.empty())
                startPurchase(m_smsKey);
        }
        return;
    }
    if (m_overlay == m_freeStars.get()) {
        m_freeStars->update(dt);
        if (!m_freeStars->isVisible()) {
            m_overlay = nullptr;
            // The shop does not refresh its counter while an overlay is open, so stars gained
            // there are shown now.
            if (cGameState* state = cGameState::getInstance(); state && m_money)
                m_money->setValue(state->getStars(), true);
        }
    }
}

// Answers true only in the frame in which the shop closes; other taps are handled here and answer
// false.
bool cBuyStars::update(float dt)
{
    if (m_overlay) {
        updateOverlay(dt);
        return false;
    }
    if (!m_built)
        return false;
    if (cGameState* state = cGameState::getInstance(); state && m_money)
        m_money->setValue(state->getStars(), false);
    int id = 0;
    if (cDialog::update(dt)) {
        id = m_lastResult;
    } else {
        // The dialog reported nothing, but the click may have hit a package inside the slide list,
        // which keeps its own clicked id.
        if (!m_hasList || !m_list)
            return false;
        id = m_list->m_clickedId;
        if (id == 0)
            return false;
        m_lastResult = id;
    }
    // While a purchase is unsettled only closing gets through, so a second tap cannot start
    // another one.
    if (!m_ready && id != ID_CLOSE && id != kClosedByBack)
        return false;
    if (id == ID_CLOSE || id == kClosedByBack) {
        show(false);
        return true;
    }
    reportTap(id);
    if (id == ID_SMS || id == ID_FREE_STARS || id == ID_PROMOCODE)
        openOverlay(id);
    else if (id >= ID_FIRST_PACKAGE && id < ID_FIRST_PACKAGE + getPackageCount())
        startPurchase(m_packageKeys[size_t(id - ID_FIRST_PACKAGE)]);
    return false;
}

void cBuyStars::reportTap(int id)
{
    Engine::cReportSystem* reports = Engine::getReportSystem();
    if (!reports)
        return;
    // Only the short-message button and the packages are reported; other ids pass without an
    // event.
    if (id == ID_SMS) {
        reports->logEvent("tap_buy_stars_by_sms");
    } else if (id >= ID_FIRST_PACKAGE && id < ID_FIRST_PACKAGE + getPackageCount()) {
        const cGameState* state = cGameState::getInstance();
        const bool survival = state && state->isSurvivalMode();
        if (survival)
            reports->logNumberedEvent("tournament_tap_buy_package%d_stars", id - 105);
        else
            reports->logNumberedEvent("tap_buy_package%d_stars", id - 105);
    }
}

void cBuyStars::startPurchase(const std::string& key)
{
    cPurchaseDispatcher* dispatcher = cPurchaseDispatcher::getInstance();
    if (!dispatcher) {
        Engine::log("(WW) No store: %s cannot be bought.", key.c_str());
        return;
    }
    dispatcher->addDelegate(this);
    // Cleared before buy, because a result delivered during the call sets it to true again and
    // that must stand.
    m_ready = false;
    // A purchase that never started leaves no result to wait for.
    if (!dispatcher->buy(key))
        m_ready = true;
}

bool cBuyStars::onTransactionFinished(const std::string& key, int error, int quantity)
{
    // A result for any product, failed or not, makes the shop accept taps again.
    m_ready = true;
    if (error != 0)
        return true;
    // Results for unrelated products credit nothing. The check for an empty key keeps an empty
    // result key from matching when the layout has no short-message button.
    if (m_packageStars.count(key) || (!m_smsKey.empty() && key == m_smsKey))
        creditPurchase(quantity, key);
    if (cGameState* state = cGameState::getInstance())
        state->save();
    return true;
}

void cBuyStars::creditPurchase(int quantity, const std::string& key)
{
    cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    // What the button promised, for every unit bought; a package without a
    // button (the short-message one) gives the price table's amount.
    int amount = 0;
    // The amount dates from the last build, so the player gets what was shown even if an offer has
    // ended since.
    if (const auto it = m_shownStars.find(key); it != m_shownStars.end())
        amount = it->second;
    else if (const cPriceTable* prices = cPriceTable::getInstance())
        amount = prices->getPrice(key);
    // A quantity of 0 or less counts as one unit.
    const int64_t units = std::max(1, quantity);
    // The upper limit is the room left below INT_MAX, so the new balance cannot overflow. For 232
    // stars and 2 units with 100 held, the total is 464 and the balance 564.
    const int64_t total = std::clamp<int64_t>(int64_t(amount) * units, 0, int64_t(INT_MAX) - state->getStars());
    state->setStars(state->getStars() + int(total));
    Engine::log("(II) Stars bought: %d (%s, %d unit(s)).", int(total), key.c_str(), int(units));

    const char* countKey = getProfileKey(KEY_BUY_STARS_COUNT);
    // Read before the increment: 0 marks the first purchase, which gets an extra event, and old +
    // 1 is the number reported.
    const int old = state->getInt(countKey, 0);
    state->addInt(countKey, 1);
    if (Engine::cReportSystem* reports = Engine::getReportSystem()) {
        const std::string count = std::to_string(old + 1);
        reports->logEventWithParams("buy_stars_count", "count", count.c_str(), "package", key.c_str(), nullptr);
        if (old == 0) {
            const std::string missions = std::to_string(state->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0));
            reports->logEventWithParams("buy_first_stars", "mission", missions.c_str(), "package", key.c_str(),
                nullptr);
        }
        char event[128];
        // A long key is cut so that the event name fits in 127 characters.
        std::snprintf(event, sizeof event, "buy_stars_package_%s", key.c_str());
        // These are the offers at the time of crediting, which can differ from those the button
        // was built with.
        const sStarOffers offers = currentOffers();
        const bool inGame = cGame::getGame() != nullptr;
        const bool survival = state->isSurvivalMode();
        const char* place = inGame ? (survival ? "tournament" : "game") : (survival ? "tournament_shop" : "game_shop");
        // World, mission and wave are sent as empty strings when no game is running.
        const std::string world = inGame ? std::to_string(state->m_world) : std::string();
        const std::string mission = inGame ? std::to_string(state->m_mission) : std::string();
        const std::string wave = inGame ? std::to_string(state->m_wave) : std::string();
        reports->logEventWithParams(event, "bonus_action", offers.bonus.active ? "yes" : "no", "christmas_action",
            offers.christmas.active ? "yes" : "no", "place", place, "world", world.c_str(), "mission",
            mission.c_str(), "wave", wave.c_str(), nullptr);
    }
    // The result can arrive after the shop was closed, when there is no counter to update.
    if (m_built && m_money)
        m_money->setValue(state->getStars(), false);
}

/*
 * Trades stars for lives or money at the rates the layout gives. The constructor builds the
 * counters and conversion buttons and records each rate under its button's id. update looks the
 * clicked id up in that table and hands a match to convert, which changes the game state, the
 * counters and the saved profile together. Which buttons are enabled depends on the stars held, so
 * it is worked out again on every refresh and after each trade.
 */
#include "cGetMoneyLives.h"

#include "game/state/cGameState.h"
#include "game/state/moneyPerStarRate.h"

#include "system/app/cApp.h"
#include "system/effects/cAnimatedText.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "cReportSystem.h"
#include "converters.h"
#include "textUtils.h"
#include "iXML.h"
#include "log.h"

#include <climits>
#include <cstdint>
#include <string>

namespace {

// Adds in 64 bits, so the sum cannot overflow before the test: INT_MAX plus 5 stays INT_MAX. There
// is no lower bound because the amounts passed in are above 0.
int addClamped(int value, int amount)
{
    const int64_t sum = int64_t(value) + int64_t(amount);
    return sum > INT_MAX ? INT_MAX : int(sum);
}

} // namespace

cGetMoneyLives::cGetMoneyLives() = default;

cGetMoneyLives::cGetMoneyLives(Engine::iXML* node) : cDialog(node)
{
    if (!node)
        return;
    m_lives = new cAnimatedText(kLivesCounterId, node, "lives_count");
    addControl(m_lives);
    for (int i = 0; i < 3; ++i)
        addConversionButton(node, i, false);
    m_money = new cAnimatedText(kMoneyCounterId, node, "money_count");
    addControl(m_money);
    for (int i = 0; i < 3; ++i)
        addConversionButton(node, i, true);
    m_stars = new cAnimatedText(kStarsCounterId, node, "stars_count");
    addControl(m_stars);
}

cGetMoneyLives::~cGetMoneyLives()
{
    // The base destructor would hide through its own show and count a
    // dialog closed that this one never counted open.
    m_visible = false;
}

void cGetMoneyLives::addConversionButton(Engine::iXML* node, int index, bool money)
{
    const std::string child = std::string(money ? "btn_money_" : "btn_lives_") + std::to_string(index);
    // Index 0 to 2 gives ids 101 to 103 for lives and 105 to 107 for money; the counters sit at
    // 100, 104 and 108, so the ranges must not grow.
    const int id = (money ? kFirstMoneyButtonId : kFirstLivesButtonId) + index;
    const bool setsRate = money && index == 0;
    Engine::iXML* button = nullptr;
    // A missing button is simply skipped, and the shared rate keeps the value it had.
    if (!node->getChild(child.c_str(), button) || !button)
        return;
    sConversion conversion;
    const std::wstring from = button->getAttribute("from");
    const std::wstring to = button->getAttribute("to");
    Engine::stringToInt(conversion.from, from);
    Engine::stringToInt(conversion.to, to);
    if (conversion.from <= 0 || conversion.to <= 0) {
        Engine::log("(EE) Stars offer: \"%s\" needs from and to above 0 (from \"%s\", to \"%s\"); the button is left out.",
                    child.c_str(), Engine::toUtf8(from).c_str(), Engine::toUtf8(to).c_str());
        // A refused first money button still sets the rate, to 1, so that a later division by it
        // stays finite.
        if (setsRate)
            moneyPerStarRate = 1.0f;
        return;
    }
    // Converted before dividing to keep fractions: 3 money for 2 stars is a rate of 1.5.
    if (setsRate)
        moneyPerStarRate = float(conversion.to) / float(conversion.from);
    // Recorded only once both numbers have passed, so each entry in the table has a positive price
    // and gain.
    m_conversions[id] = conversion;
    guiButton* widget = new guiButton(id, button);
    // The captions reuse the attribute text: the price as written, and the gain with a plus sign.
    widget->setCaptionText(from, 0);
    widget->setCaptionText(L"+" + to, 1);
    addControl(widget);
}

const cGetMoneyLives::sConversion* cGetMoneyLives::getConversion(int id) const
{
    const auto it = m_conversions.find(id);
    return it != m_conversions.end() ? &it->second : nullptr;
}

void cGetMoneyLives::show(bool visible)
{
    m_visible = visible;
    // Opening jumps the counters to their values; trades pass false instead.
    if (visible)
        refresh(true);
}

void cGetMoneyLives::refresh(bool immediate)
{
    const cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    if (m_lives)
        m_lives->setValue(state->m_lives, immediate);
    if (m_money)
        m_money->setValue(state->getMoney(), immediate);
    if (m_stars)
        m_stars->setValue(state->getStars(), immediate);
    markAffordable(state->getStars());
}

void cGetMoneyLives::markAffordable(int stars)
{
    for (const auto& [id, conversion] : m_conversions)
        if (guiObject* button = getControl(id))
            button->setEnabled(stars >= conversion.from);
}

bool cGetMoneyLives::update(float dt)
{
    cDialog::update(dt);
    // An id that is not a conversion, including no click, is not in the table and falls through.
    const auto it = m_conversions.find(m_lastResult);
    if (it != m_conversions.end())
        convert(it->first, it->second);
    // Result 1 is the close request. A trade returns false, so the dialog stays open for another.
    if (m_lastResult != 1)
        return false;
    cApp::hideBanner();
    return true;
}

void cGetMoneyLives::convert(int id, const sConversion& conversion)
{
    cGameState* state = cGameState::getInstance();
    // Checked again here, so that the stars can never go below 0 whatever the button's state.
    if (!state || state->getStars() < conversion.from)
        return;
    state->setStars(state->getStars() - conversion.from);
    if (m_stars)
        m_stars->setValue(state->getStars(), false);
    // Uses the stars left after payment. With 5 stars and two prices of 3, the first trade leaves
    // 2 and disables both buttons.
    markAffordable(state->getStars());
    // Money ids all lie above the lives ids, so one comparison tells the two kinds apart.
    const bool money = id >= kFirstMoneyButtonId;
    const char* format = money ? (state->isSurvivalMode() ? "tournament_tap_money%d_convert" : "tap_money%d_convert")
                               : (state->isSurvivalMode() ? "tournament_tap_live%d_convert" : "tap_live%d_convert");
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->logNumberedEvent(format, id + 1);
    if (money) {
        state->setMoney(addClamped(state->getMoney(), conversion.to));
        if (m_money)
            m_money->setValue(state->getMoney(), false);
    } else {
        state->m_lives = addClamped(state->m_lives, conversion.to);
        if (m_lives)
            m_lives->setValue(state->m_lives, false);
    }
    Engine::log("(II) Stars offer: %d stars turned into %d %s.", conversion.from, conversion.to,
                money ? "money" : "lives");
    // Stars are the player's for good: spent ones stay spent whatever
    // becomes of the mission.
    state->save();
}

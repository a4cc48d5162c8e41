/*
 * Mirrors the game state's money and lives into two counters and moves four totals to and from a
 * save. Each update first passes the state's values to the counters, then gives the frame either
 * to the open offer or to the panel's own widgets, and last advances the pulse. Drawing uses the
 * scale that update left behind. The counters and the offer stay null when the layout lacks them,
 * so the methods test them before use.
 */
#include "cStatistic.h"

#include "cGetMoneyLives.h"

#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"
#include "game/state/sSavedMission.h"

#include "system/documents/layoutDocuments.h"
#include "system/effects/cAnimatedText.h"
#include "system/render/gfxRenderer.h"
#include "system/app/cApp.h"
#include "system/widgets/cToolTip.h"
#include "system/widgets/guiButton.h"
#include "system/widgets/guiManager.h"

#include "converters.h"
#include "iFile.h"
#include "iXML.h"
#include "log.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kLayout = "game/statistic.xml";
constexpr float kTwoPi = 6.28318531f;
constexpr float kPulseAmplitude = 0.2f;

// A short read counts as a failure. The four bytes are taken in the machine's own byte order, as
// writeInt leaves them.
bool readInt(Engine::iFile* file, int32_t& value) { return file->read(&value, sizeof(value)) == sizeof(value); }
bool writeInt(Engine::iFile* file, int32_t value) { return file->write(&value, sizeof(value)) == sizeof(value); }

} // namespace

cStatistic::cStatistic()
    : m_widgets(std::make_unique<guiManager>())
{
    Engine::iXML* document = acquireLayout(kLayout);
    if (document && (document->getChildCount() > 0 || document->getAttributeCount() > 0)) {
        // An absent threshold keeps the member's default of 0.
        if (!document->getAttribute("money_threshold").empty())
            Engine::stringToInt(m_moneyThreshold, document->getAttribute("money_threshold"));
        if (!document->getAttribute("lives_threshold_percent").empty())
            Engine::stringToFloat(m_livesThreshold, document->getAttribute("lives_threshold_percent"));
        m_money = new cAnimatedText(kMoneyId, document, "money");
        m_widgets->add(m_money);
        m_widgets->add(new guiButton(kMoneyButtonId, document, "btnmoney"));
        m_lives = new cAnimatedText(kLivesId, document, "lives");
        m_widgets->add(m_lives);
        m_widgets->add(new guiButton(kLivesButtonId, document, "btnlives"));
        Engine::iXML* dialog = nullptr;
        if (document->getChild("dialog_get_money_lives", dialog) && dialog)
            m_dialog = std::make_unique<cGetMoneyLives>(dialog);
    } else {
        Engine::log("(EE) Panel layout \"%s\" not found or empty; money and lives are not shown.", kLayout);
    }
    releaseLayout(&document);
    // Sets the counters straight to the current values, so that the panel does not open by
    // counting up to them.
    refresh();
}

// Defined here because the unique_ptr members need the full types of guiManager and cGetMoneyLives
// to delete them, and the header only declares those.
cStatistic::~cStatistic() = default;

void cStatistic::refresh()
{
    const cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    if (m_money)
        m_money->setValue(state->getMoney(), true);
    if (m_lives)
        m_lives->setValue(state->m_lives, true);
}

void cStatistic::update(float dt)
{
    if (const cGameState* state = cGameState::getInstance()) {
        // The comparison is with the target, not the number on show, so a count still under way is
        // not started again every frame.
        if (m_money && m_money->getTarget() != state->getMoney())
            m_money->setValue(state->getMoney(), false);
        if (m_lives)
            m_lives->setValue(state->m_lives, true);
    }
    // While the offer is up m_widgets gets no update, so its buttons cannot report a click; the
    // two counters are therefore updated by hand.
    if (isDialogVisible()) {
        // The panel's buttons wait under the offer; its counters go on.
        if (m_money)
            m_money->update(dt);
        if (m_lives)
            m_lives->update(dt);
        if (m_dialog->update(dt)) {
            m_dialog->show(false);
            Engine::log("(II) Stars offer closed.");
        }
    } else {
        const int clicked = m_widgets->update(dt);
        if (clicked == kMoneyButtonId || clicked == kLivesButtonId)
            showGetMoneyLives();
    }

    // One swing lasts time / count: 2 seconds and 4 swings give 0.5 each. At 0.125 elapsed the
    // sine is at its peak and the scale is 1.2; at 0.375 it is 0.8. A count of 0 would divide by
    // zero and is skipped, and a period of 0 leaves the scale alone. The swing repeats until
    // startMoneyPulse turns it off.
    if (m_pulseOn && m_pulseCount != 0) {
        const float period = m_pulseTime / float(m_pulseCount);
        m_pulseElapsed += dt;
        if (m_pulseElapsed > period)
            m_pulseElapsed -= period;
        if (period > 0.0f)
            m_pulseScale = 1.0f + kPulseAmplitude * std::sin(m_pulseElapsed / period * kTwoPi);
    }
}

void cStatistic::draw()
{
    // The pulsing counter is taken out of the list so that the list does not draw it at normal
    // size too. It has to go back in afterwards, or it would miss later updates.
    const bool pulse = m_pulseOn && m_money && gfxRenderer::hasInstance();
    guiObject* money = pulse ? m_widgets->remove(m_money) : nullptr;
    m_widgets->draw();
    if (m_tracker)
        m_tracker->draw();
    if (money) {
        // The counter alone is drawn under a zoom of the pulse's scale.
        gfxRenderer* renderer = gfxRenderer::getInstance();
        // Sprites queued so far must go out under the old view before the zoom changes.
        renderer->flush();
        const float zoom = renderer->getZoom();
        renderer->setZoom(m_pulseScale);
        renderer->applyView();
        money->draw();
        renderer->setZoom(zoom);
        renderer->applyView();
        renderer->flush();
        m_widgets->add(money);
    }
    // Over the panel, a pulsing counter included.
    if (m_dialog)
        m_dialog->draw();
}

bool cStatistic::isDialogVisible() const { return m_dialog && m_dialog->isVisible(); }

void cStatistic::showGetMoneyLives()
{
    if (!m_dialog)
        return;
    if (g_toolTip)
        g_toolTip->clear();
    m_dialog->show(true);
    cApp::showBanner();
    Engine::log("(II) Stars offer opened.");
}

void cStatistic::refreshGetMoneyLives()
{
    if (isDialogVisible())
        m_dialog->refresh(false);
}

// Takes the mission's starting lives from the profile, 0 if the key is not there. Both arguments
// are ignored, and without a game state the previous value stays.
void cStatistic::onWaveStarted(int, int)
{
    if (const cGameState* state = cGameState::getInstance())
        m_livesAtStart = state->getInt(getProfileKey(KEY_MISSION_LIVES_START), 0);
}

void cStatistic::startMoneyPulse(bool on, float time, unsigned count, float maxScale)
{
    m_pulseOn = on;
    if (!on)
        return;
    // Each start begins at phase zero, where the scale is 1, so the counter does not jump.
    m_pulseElapsed = 0.0f;
    m_pulseTime = time;
    m_pulseCount = count;
    m_maxScale = maxScale - 1.0f;
}

bool cStatistic::save(Engine::iFile* file)
{
    const cGameState* state = cGameState::getInstance();
    if (!file || !state)
        return false;
    // The order is the file format and must match load. The chain stops at the first failed write,
    // which can leave a partial record behind.
    return writeInt(file, state->getMoney()) && writeInt(file, state->m_moneySpent) && writeInt(file, state->m_lives) &&
        writeInt(file, state->m_unitsDestroyed);
}

bool cStatistic::load(Engine::iFile* file)
{
    cGameState* state = cGameState::getInstance();
    int32_t money = 0, spent = 0, lives = 0, destroyed = 0;
    if (!file || !state)
        return false;
    // All four values are read into locals before the state is touched, so a file that ends early
    // changes nothing in the running mission.
    if (!readInt(file, money) || !readInt(file, spent) || !readInt(file, lives) || !readInt(file, destroyed)) {
        Engine::log("(EE) Panel: the saved mission ends early.");
        return false;
    }
    sSavedMission save;
    save.money = money;
    save.moneySpent = spent;
    save.lives = lives;
    save.unitsDestroyed = destroyed;
    applySave(save);
    return true;
}

// Without a game state the record keeps whatever the caller had in it.
void cStatistic::fillSave(sSavedMission& save)
{
    const cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    save.money = state->getMoney();
    save.moneySpent = state->m_moneySpent;
    save.lives = state->m_lives;
    save.unitsDestroyed = state->m_unitsDestroyed;
}

void cStatistic::applySave(const sSavedMission& save)
{
    cGameState* state = cGameState::getInstance();
    if (!state)
        return;
    state->setMoney(save.money);
    state->m_moneySpent = save.moneySpent;
    state->m_lives = save.lives;
    state->m_unitsDestroyed = save.unitsDestroyed;
}

/*
 * Runs a timed price offer that carries over between sessions. loadFile() reads the settings and
 * restores the run from the profile; then update() counts the time and ends the run when it is
 * used up. The profile holds the start, the elapsed seconds and a stamp of the moment of leaving,
 * with 0 for no run or no stamp. m_active guards the price factor: start() or activate() adds it
 * once, and deactivate() takes it off once.
 */
#include "cBonusActionBase.h"

#include "game/state/cGameState.h"
#include "game/state/cPriceTable.h"
#include "game/state/profileKeys.h"
#include "system/documents/gameDocument.h"

#include "converters.h"
#include "iXML.h"
#include "platformHelpers.h"

#include <cmath>

namespace {

// The written elapsed time follows the running one in steps of a minute.
constexpr double kStoreStep = 60.0;

cGameState* gameState() { return cGameState::getInstance(); }

uint32_t toStoredSeconds(double seconds)
{
    // Written this way round so that NaN also gives 0.
    if (!(seconds > 0.0))
        return 0;
    // Tested before the cast, because converting a double that is out of range is undefined.
    // Fractions are dropped: 59.9 becomes 59.
    if (seconds >= 4294967295.0)
        return UINT32_MAX;
    return uint32_t(seconds);
}

} // namespace

cBonusActionBase::cBonusActionBase(sKeys keys, tClock clock) : m_keys(keys), m_clock(std::move(clock))
{
    if (!m_clock)
        m_clock = [] { return int64_t(Engine::getTickCount() / 1000u); };
}

// Clamps the clock to the range of the profile's unsigned values, so a negative time becomes 0.
uint32_t cBonusActionBase::now() const
{
    const int64_t seconds = m_clock();
    if (seconds <= 0)
        return 0;
    return seconds >= int64_t(UINT32_MAX) ? UINT32_MAX : uint32_t(seconds);
}

// Without a game state the result is 0, the same as for no run.
uint32_t cBonusActionBase::getStoredStart() const
{
    const cGameState* s = gameState();
    return s ? s->getUInt(getProfileKey(m_keys.start), 0) : 0;
}

uint32_t cBonusActionBase::getStoredGone() const
{
    const cGameState* s = gameState();
    return s ? s->getUInt(getProfileKey(m_keys.gone), 0) : 0;
}

uint32_t cBonusActionBase::getStoredPause() const
{
    const cGameState* s = gameState();
    return s ? s->getUInt(getProfileKey(m_keys.pause), 0) : 0;
}

void cBonusActionBase::setStoredStart(uint32_t value)
{
    if (cGameState* s = gameState())
        s->setUInt(getProfileKey(m_keys.start), value);
}

void cBonusActionBase::setStoredGone(double seconds)
{
    if (cGameState* s = gameState())
        s->setUInt(getProfileKey(m_keys.gone), toStoredSeconds(seconds));
}

void cBonusActionBase::setStoredPause(uint32_t value)
{
    if (cGameState* s = gameState())
        s->setUInt(getProfileKey(m_keys.pause), value);
}

void cBonusActionBase::loadFile(const char* path)
{
    const bool read = readGameDocument(path, [this](Engine::iXML& root) { load(&root); });
    // load() ends with restoreState() itself; this call takes up a stored run when the file could
    // not be read.
    if (!read)
        restoreState();
}

void cBonusActionBase::load(Engine::iXML* root)
{
    if (root) {
        Engine::iXML* node = nullptr;
        if (root->getChild("condition", node) && node)
            loadCondition(node);
        // Cleared so that the condition node cannot be taken for the action.
        node = nullptr;
        if (root->getChild("action", node) && node)
            loadAction(node);
    }
    // Comes last because it compares with m_time and applies m_percent, which loadAction() sets.
    restoreState();
}

void cBonusActionBase::loadAction(Engine::iXML* node)
{
    int32_t percent = m_percent;
    Engine::stringToInt(percent, node->getAttribute("percent"));
    m_percent = percent;
    uint32_t time = m_time;
    Engine::stringToULong(time, node->getAttribute("time"));
    m_time = time;
}

void cBonusActionBase::restoreState()
{
    m_startTime = getStoredStart();
    m_elapsed = double(getStoredGone());
    m_storedElapsed = m_elapsed;
    if (m_startTime == 0) {
        deactivate();
        m_active = false;
        m_conditionMet = false;
        return;
    }
    const uint32_t pause = getStoredPause();
    if (pause > 0) {
        // A clock set back before the stamp counts as no time. The stamp is
        // used once: a later start without a new stamp must not count the
        // same gap again.
        const uint32_t current = now();
        if (current > pause) {
            // Time away counts as run time: 600 s elapsed, a stamp of 1000 and a clock at 1900
            // give 1500.
            m_elapsed += double(current - pause);
            m_storedElapsed = m_elapsed;
            setStoredGone(m_elapsed);
        }
        setStoredPause(0);
    }
    // When a run is found expired at start-up, m_active is still false and deactivate() returns at
    // once. The stored start and time then stay in the profile, where cBonusAction's condition
    // reads them.
    if (m_elapsed >= double(m_time))
        deactivate();
    else
        activate();
}

void cBonusActionBase::update(float dt)
{
    // Counts while inactive too, so the stored time of an expired run keeps growing.
    if (dt > 0.0f)
        m_elapsed += double(dt);
    // The profile is written after more than 60 s of change, not on every update.
    if (std::fabs(m_elapsed - m_storedElapsed) > kStoreStep) {
        m_storedElapsed = m_elapsed;
        setStoredGone(m_elapsed);
    }
    if (m_active) {
        if (m_elapsed >= double(m_time))
            deactivate();
    } else {
        // Only notes that the offer may be made. The run begins with a call to start(), which does
        // not check the condition itself.
        m_conditionMet = isConditionMet();
    }
}

void cBonusActionBase::start()
{
    if (m_active)
        return;
    m_active = true;
    m_conditionMet = false;
    m_startTime = std::max<uint32_t>(now(), 1);
    m_elapsed = 0.0;
    m_storedElapsed = 0.0;
    setStoredStart(m_startTime);
    setStoredGone(0.0);
    // An old stamp would add its gap to the new run at the next restore.
    setStoredPause(0);
    if (cPriceTable* prices = cPriceTable::getInstance())
        prices->addFactor(float(m_percent) / 100.0f);
    if (cGameState* s = gameState())
        s->save();
}

// Takes up a run that the profile already holds: unlike start(), it keeps the elapsed time and
// writes nothing back.
void cBonusActionBase::activate()
{
    if (m_active)
        return;
    m_active = true;
    m_conditionMet = false;
    if (cPriceTable* prices = cPriceTable::getInstance())
        prices->addFactor(float(m_percent) / 100.0f);
}

void cBonusActionBase::deactivate()
{
    if (!m_active)
        return;
    m_storedElapsed = 0.0;
    m_startTime = 0;
    m_elapsed = 0.0;
    m_active = false;
    m_conditionMet = false;
    setStoredStart(0);
    setStoredGone(0.0);
    setStoredPause(0);
    // Cancels the factor added when the run became active: a percent of 30 added 0.3 and now adds
    // -0.3. For the two to match, m_percent must not change during a run.
    if (cPriceTable* prices = cPriceTable::getInstance())
        prices->addFactor(float(m_percent) / -100.0f);
    if (cGameState* s = gameState())
        s->save();
}

std::wstring cBonusActionBase::getTimeLeftText() const
{
    if (!m_active)
        return {};
    const double left = std::max(0.0, double(m_time) - m_elapsed);
    // Rounded down to whole seconds: 3661.9 left shows as 1:01:01. The hours are not padded and do
    // not turn into days.
    const uint64_t total = uint64_t(left);
    const uint64_t h = total / 3600, m = total % 3600 / 60, s = total % 60;
    wchar_t text[32];
    std::swprintf(text, 32, L"%llu:%02llu:%02llu", static_cast<unsigned long long>(h),
                  static_cast<unsigned long long>(m), static_cast<unsigned long long>(s));
    return text;
}

void cBonusActionBase::storePauseTime()
{
    // An inactive offer gets no stamp, so time away adds nothing to an expired run.
    if (!m_active)
        return;
    // The seconds run since the last minute's write count too.
    m_storedElapsed = m_elapsed;
    setStoredGone(m_elapsed);
    // A clock reading of 0 is stored as 1, since 0 would mean that there is no stamp.
    setStoredPause(std::max<uint32_t>(now(), 1));
}

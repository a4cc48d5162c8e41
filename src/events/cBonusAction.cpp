/*
 * Decides when the bonus offer may be made and fixes its length, while cBonusActionBase keeps the
 * run itself. The constructor reads the file and takes up a stored run. The destructor stamps the
 * moment of leaving, so that the time away can be counted.
 */
#include "cBonusAction.h"

#include "game/mission/cGame.h"
#include "game/state/cGameState.h"
#include "game/state/profileKeys.h"

#include "converters.h"
#include "iXML.h"

cBonusAction::cBonusAction(tClock clock)
    : cBonusActionBase({KEY_BONUS_ACTION_START_TIME, KEY_BONUS_ACTION_GONE_TIME, KEY_BONUS_ACTION_PAUSE_TIME},
                       std::move(clock)),
      m_inMission([] { return cGame::getGame() != nullptr; })
{
    // Called here because in the base constructor the virtual load methods would not yet reach
    // this class.
    loadFile(kFile);
}

cBonusAction::~cBonusAction() { storePauseTime(); }

void cBonusAction::loadCondition(Engine::iXML* node)
{
    int32_t value = m_afterMission;
    Engine::stringToInt(value, node->getAttribute("after_mission"));
    m_afterMission = value;
    value = m_afterWave;
    Engine::stringToInt(value, node->getAttribute("after_wave"));
    m_afterWave = value;
}

void cBonusAction::loadAction(Engine::iXML* node)
{
    cBonusActionBase::loadAction(node);
    // Set after the base call, which would otherwise put the file's time in place of this one.
    m_time = kRunTime;
    m_cooldown = kCooldown;
}

bool cBonusAction::isConditionMet()
{
    // Here a stored start belongs to a run that is not active. With 64800 + 10800, the offer is
    // held back until the stored time passes 75600; the sum is taken in 64 bits so that it cannot
    // wrap.
    if (getStoredStart() != 0 && uint64_t(getStoredGone()) <= uint64_t(m_time) + m_cooldown)
        return false;
    if (!m_inMission || !m_inMission())
        return false;
    const cGameState* s = cGameState::getInstance();
    if (!s)
        return false;
    if (s->getInt(getProfileKey(KEY_BUY_STARS_COUNT), 0) != 0)
        return false;
    // With after_mission at 5, a stored count of 4 is enough; the wave test below works the same
    // way.
    if (s->getInt(getProfileKey(KEY_FINISH_MISSIONS_COUNT), 0) < m_afterMission - 1)
        return false;
    if (s->m_wave < m_afterWave - 1)
        return false;
    return true;
}

void cBonusAction::stampStart()
{
    if (m_active)
        return;
    // Only the profile changes; a later restoreState() makes the run active. Any start but 0 would
    // do, as 0 means no run.
    setStoredStart(1);
    setStoredGone(0.0);
}

/*
 * Runs the timed offer on its own three profile keys, restoring the run when made and storing the
 * pause time when destroyed.
 */
#include "cChristmasAction.h"

#include "game/state/profileKeys.h"
#include "system/app/cApp.h"

cChristmasAction::cChristmasAction(tClock clock)
    : cBonusActionBase({KEY_CHRISTMAS_ACTION_START_TIME, KEY_CHRISTMAS_ACTION_GONE_TIME,
                        KEY_CHRISTMAS_ACTION_PAUSE_TIME},
                       std::move(clock)),
      m_achievements(&cApp::getCompletedAchievementsMask)
{
    loadFile(kFile);
}

cChristmasAction::~cChristmasAction() { storePauseTime(); }

bool cChristmasAction::isConditionMet()
{
    // A nonzero stored start answers no before the achievements are asked.
    if (getStoredStart() != 0)
        return false;
    const uint32_t mask = m_achievements ? m_achievements() : 0;
    return (mask >> kAchievement) & 1u;
}

/*
 * Counts down by measuring elapsed clock time from a fixed start, so uneven frame times add no
 * drift.
 */
#include "cTournamentTimer.h"

#include "cTournamentEventManager.h"

#include "platformHelpers.h"

cTournamentTimer::cTournamentTimer() : cTournamentTimer([] { return Engine::getTickCount(); }) {}

cTournamentTimer::cTournamentTimer(tClock clock) : m_clock(std::move(clock)) {}

void cTournamentTimer::start(float seconds)
{
    m_remaining = m_initial = seconds;
    m_startTick = m_clock();
}

void cTournamentTimer::getTimeLeft(int& days, int& hours, int& minutes, int& seconds)
{
    const uint64_t now = m_clock();
    // A clock set back counts as no time passed.
    const uint64_t passed = now >= m_startTick ? now - m_startTick : 0;
    m_remaining = float(double(m_initial) - double(passed) / 1000.0);
    // Negative time shows as zero. For example, 90061 seconds split into 1 day, 1 hour, 1 minute
    // and 1 second.
    const int64_t s = m_remaining > 0.0f ? int64_t(m_remaining) : 0;
    days = int(s / 86400);
    hours = int(s % 86400 / 3600);
    minutes = int(s % 3600 / 60);
    seconds = int(s % 60);
}

bool cTournamentTimer::tick()
{
    // Tests the value last stored by start, getTimeLeft or a re-arm, so getTimeLeft must run
    // between ticks for the countdown to reach zero.
    if (m_remaining > 0.0f)
        return true;
    const cTournamentEventManager* manager = cTournamentEventManager::getInstance();
    const float left = manager ? manager->getSecondsToFinish() : 0.0f;
    m_remaining = m_initial = left > 0.0f ? left : 0.0f;
    m_startTick = m_clock();
    return false;
}

/*
 * Passes mission events to the report system and does nothing without one; ending a play event
 * also needs the game state, whose numbers form the key.
 */
#include "missionReports.h"

#include "game/state/cGameState.h"

#include "cReportSystem.h"

#include <cstdio>

void reportMissionTap(const char* event)
{
    if (Engine::cReportSystem* reports = Engine::getReportSystem())
        reports->logEvent(event);
}

void endPlayEvent(const char* reason)
{
    Engine::cReportSystem* reports = Engine::getReportSystem();
    const cGameState* state = cGameState::getInstance();
    if (!reports || !state)
        return;
    char key[64];
    // World 2, mission 5 gives "play_world_2_mission_5".
    std::snprintf(key, sizeof(key), "play_world_%d_mission_%d", state->getCurrentWorldNumber(), state->m_mission);
    reports->endTimedEventWithParams(key, "reason", reason, static_cast<const char*>(nullptr));
}

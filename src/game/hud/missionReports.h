#pragma once

// Analytics of the mission's dialogs, through the engine's report hub (no
// effect without one).

// A plain event.
void reportMissionTap(const char* event);
// Ends the timed play event "play_world_<n>_mission_<m>" of the game state's
// world number and mission with "reason" = reason.
void endPlayEvent(const char* reason);

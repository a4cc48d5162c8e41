#pragma once

// Small shared accessors for dialogs and screens.

// The shell's back request (Esc or the back key); cleared by the shell at
// the end of every update, or by whoever acts on it.
bool isBackRequested();
void clearBackRequest();
// True for the one frame after the virtual screen changed size.
bool isScreenChanged();

class cPanZoom;
// The mission screen's camera; null while no mission screen is built.
cPanZoom* getMissionPanZoom();
// "play_world_%d_mission_%d" for the game state's current world number and
// mission, in one static buffer that the next call overwrites.
const char* getPlayWorldMissionKey();

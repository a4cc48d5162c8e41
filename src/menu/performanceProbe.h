#pragma once

#include <cstdint>

// The main menu's one-off frame-rate probe and the performance level it sets.

// 0 below 20 frames per second, 1 below 25, else 2.
int performanceLevelForFps(double fps);
// The level for `frames` frames drawn between two counter readings. False
// (and `level` untouched) when no time passed between them or the counter
// has no frequency: nothing was measured.
bool measurePerformanceLevel(int frames, uint64_t start, uint64_t end, uint64_t frequency, int& level);
// "PERFOMANCE_LOW", "PERFOMANCE_NORMAL", "PERFOMANCE_MAX" or "PERFOMANCE_UNKNOWN!".
const char* getPerformanceLevelName(int level);
// Sets the shared level (logged); values outside 0..2 are refused.
void setPerformanceLevel(int level);

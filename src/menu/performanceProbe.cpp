/*
 * Turns a frame count and two counter readings into a frame rate, and the rate into one of three
 * levels. Measuring only hands the level back; storing it in the shared setting takes a separate
 * call.
 */
#include "performanceProbe.h"

#include "system/render/renderSettings.h"

#include "log.h"

int performanceLevelForFps(double fps)
{
    if (fps < 20.0)
        return PERFOMANCE_LOW;
    if (fps < 25.0)
        return PERFOMANCE_NORMAL;
    return PERFOMANCE_MAX;
}

bool measurePerformanceLevel(int frames, uint64_t start, uint64_t end, uint64_t frequency, int& level)
{
    // A counter that did not move (or ran backwards) measured nothing: the
    // frame rate would be infinite or negative.
    if (frequency == 0 || end <= start || frames <= 0)
        return false;
    // Ticks divided by ticks per second give seconds: 60 frames over 3000 ticks at 1000 per second
    // take 3 s, which is 20 frames per second and the middle level.
    const double seconds = double(end - start) / double(frequency);
    level = performanceLevelForFps(double(frames) / seconds);
    return true;
}

const char* getPerformanceLevelName(int level)
{
    switch (level) {
    case PERFOMANCE_LOW: return "PERFOMANCE_LOW";
    case PERFOMANCE_NORMAL: return "PERFOMANCE_NORMAL";
    case PERFOMANCE_MAX: return "PERFOMANCE_MAX";
    default: return "PERFOMANCE_UNKNOWN!";
    }
}

void setPerformanceLevel(int level)
{
    if (level < PERFOMANCE_LOW || level > PERFOMANCE_MAX) {
        Engine::log("(WW) Performance level %d unknown; %s kept.", level, getPerformanceLevelName(s_performanceLevel));
        return;
    }
    s_performanceLevel = level;
    Engine::log(" --- Performance level: %s", getPerformanceLevelName(level));
}

#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

// Load-cost counters in milliseconds of the low 32 bits of getTickCount and
// in operation counts. They wrap at 2^32 unchecked; a debugging aid only.
struct sProfiler {
    uint32_t fileManagerTime = 0;
    uint32_t openTime = 0;
    uint32_t openCount = 0;
    uint32_t readTime = 0;
    uint32_t readCount = 0;
    uint32_t readSize = 0;
    uint32_t xmlTime = 0;
    uint32_t xmlCount = 0;
    uint32_t textureTime = 0;
    uint32_t textureCount = 0;
    uint32_t mainMenuLoadTime = 0;
    uint32_t mapLoadTime = 0;
    uint32_t levelLoadTime = 0;
};

// The process-wide block.
sProfiler& getProfiler();
void resetProfiler();
// The low 32 bits of getTickCount, the unit the counters use.
uint32_t profilerClock();
// Writes the summary with Engine::log.
void printProfilerInfo();

// Sizes for the summary's last lines, supplied by the services that own the
// tables; absent providers count as 0.
struct sProfilerTableSizes {
    int resources = 0, resourceNames = 0, graphResources = 0;
    int renderViews = 0, updateViews = 0, renderRemovals = 0, updateRemovals = 0, fadingViews = 0;
};
void setProfilerSizesProvider(std::function<void(sProfilerTableSizes&)> provider);

} // namespace Engine

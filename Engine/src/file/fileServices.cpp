#include "fileServices.h"

#include "platformHelpers.h"
#include "profiler.h"

namespace Engine::fileServices {

std::wstring appDataFolder() { return getAppDataFolder(); }
std::string lastSystemErrorText() { return getLastSystemErrorText(); }

uint32_t clock() { return profilerClock(); }
void resetCounters() { resetProfiler(); }
void countFileManager(uint32_t started) { getProfiler().fileManagerTime = profilerClock() - started; }

void countOpen(uint32_t started)
{
    sProfiler& profiler = getProfiler();
    profiler.openTime += profilerClock() - started;
    ++profiler.openCount;
}

void countRead(uint32_t started, uint32_t bytes)
{
    sProfiler& profiler = getProfiler();
    profiler.readTime += profilerClock() - started;
    ++profiler.readCount;
    profiler.readSize += bytes;
}

} // namespace Engine::fileServices

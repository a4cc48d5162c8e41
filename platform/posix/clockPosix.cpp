/*
 * Reads the wall clock and gives up processor time through POSIX calls.
 */
#include "platform/clock.h"

#include <cerrno>
#include <ctime>
#include <sched.h>

namespace platform {

uint64_t wallClock100ns()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return uint64_t(ts.tv_sec) * 10000000u + uint64_t(ts.tv_nsec) / 100u;
}

void sleepMilliseconds(uint32_t milliseconds)
{
    timespec left{time_t(milliseconds / 1000u), long(milliseconds % 1000u) * 1000000L};
    // nanosleep writes the unslept time back into left, so an interrupted wait resumes instead of
    // starting over.
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
    }
}

void yieldThread() { sched_yield(); }

} // namespace platform

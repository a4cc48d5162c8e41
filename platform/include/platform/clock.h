#pragma once

#include <cstdint>

namespace platform {

// Wall-clock time since 1970-01-01 UTC in 100-ns units (CLOCK_REALTIME).
uint64_t wallClock100ns();
// Sleeps the whole time even when signals interrupt it.
void sleepMilliseconds(uint32_t milliseconds);
void yieldThread();

} // namespace platform

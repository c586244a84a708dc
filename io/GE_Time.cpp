/*
 * Supplies a millisecond clock through a replaceable, never-null function pointer.
 */
#include "io/GE_Time.h"

#include <sys/time.h>

namespace {

uint32_t systemMilliseconds() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    // Computed in 64 bits, then cut: 5 s and 250000 microseconds give 5250.
    uint64_t ms =
        static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
    return static_cast<uint32_t>(ms);
}

uint32_t (*g_timeSource)() = systemMilliseconds;

} // namespace

int GE_GetTime() {
    return static_cast<int>(g_timeSource());
}

void GE_SetTimeSource(uint32_t (*source)()) {
    g_timeSource = source != nullptr ? source : systemMilliseconds;
}

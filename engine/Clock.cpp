/*
 * Supplies wall-clock milliseconds and frame deltas from one shared State, fed by the system
 * clocks or by a frame counter. In simulated mode time moves on only through nextFrameDelta, so
 * both values depend just on the number of frames run.
 */
#include "engine/Clock.h"

#include <chrono>
#include <sys/time.h>

namespace eng {

namespace {
struct State {
    bool simulated = false;
    uint64_t startMillis = 0;
    uint64_t frames = 0;
    bool haveLast = false;
    std::chrono::steady_clock::time_point last;
};
State& state() {
    static State s;
    return s;
}
} // namespace

uint32_t Clock::wallMillis() {
    const State& s = state();
    if (s.simulated) {
        // Computed from the total count, so rounding does not add up: frames 1, 2 and 3 lie 16, 33
        // and 50 ms after the start.
        return static_cast<uint32_t>(s.startMillis + s.frames * 1000 / 60);
    }
    timeval tv{};
    gettimeofday(&tv, nullptr);
    uint64_t ms =
        static_cast<uint64_t>(tv.tv_sec) * 1000u + static_cast<uint64_t>(tv.tv_usec) / 1000u;
    return static_cast<uint32_t>(ms);
}

void Clock::useSimulated(uint64_t startMillis) {
    State& s = state();
    s.simulated = true;
    s.startMillis = startMillis;
    s.frames = 0;
}

void Clock::useReal() {
    state().simulated = false;
    state().haveLast = false;
}

bool Clock::isSimulated() {
    return state().simulated;
}

float Clock::nextFrameDelta() {
    State& s = state();
    if (s.simulated) {
        ++s.frames;
        return 1.0f / 60.0f;
    }
    auto now = std::chrono::steady_clock::now();
    float dt = 0;
    // Without an earlier frame to measure from, the delta stays 0.
    if (s.haveLast) {
        dt = std::chrono::duration<float>(now - s.last).count();
    }
    s.last = now;
    s.haveLast = true;
    return dt;
}

void Clock::resetDelta() {
    state().haveLast = false;
}

uint64_t Clock::simulatedFrames() {
    return state().frames;
}

} // namespace eng

#pragma once

#include <cstdint>

namespace eng {

/// The engine's time source. Real mode: wall-clock milliseconds are the system time of day
/// and the frame delta is measured. Simulated mode (headless runner, tests): every frame
/// advances both by exactly 1000/60 ms, so runs are deterministic.
class Clock {
public:
    /// Wall-clock milliseconds as a wrapping 32-bit value (what the game's time function reads).
    static uint32_t wallMillis();

    /// Switches to simulated time starting at startMillis (frame count 0).
    static void useSimulated(uint64_t startMillis = 0);
    /// Switches back to real time.
    static void useReal();
    /// True in simulated mode.
    static bool isSimulated();

    /// Starts the next frame and answers its delta in seconds: 1/60 exactly when simulated
    /// (the simulated wall clock advances with it), the measured time since the previous
    /// frame otherwise. Called once per frame by the director.
    static float nextFrameDelta();
    /// Makes the next real delta 0 (after a pause of the loop, e.g. back from the background).
    static void resetDelta();
    /// Number of simulated frames so far.
    static uint64_t simulatedFrames();
};

} // namespace eng

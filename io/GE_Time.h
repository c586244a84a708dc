#pragma once

#include <cstdint>

/// Milliseconds of the wall clock, truncated to 32 bits (wraps about every 49.7 days, so
/// callers compare differences as unsigned values). Reads the installed time source.
int GE_GetTime();

/// Installs the clock GE_GetTime reads (the game installs the engine's Clock so that the
/// headless runner's simulated time reaches the animations); null restores the default,
/// gettimeofday's seconds x 1000 + microseconds / 1000. Call from the main thread.
void GE_SetTimeSource(uint32_t (*source)());

#pragma once

#include <cstdint>
#include <string>

/// A 64-bit hash of what the game is now: the long-lived globals (coins, items, guns,
/// progress, achievements), the battle's run-time state, the screen id and the layers of the
/// running scene by type, and the simulated frame count. Two runs that did the same thing
/// answer the same value.
std::uint64_t gameStateHash();

/// The hash as 16 hex digits.
std::string gameStateHashText();

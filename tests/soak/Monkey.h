#pragma once
// A monkey player for soaks: random taps, drags, back keys and trips to the background over
// whatever screen is up, through the same touch and key dispatch a player's input takes.

#include "tests/support/Headless.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace bulwark::test {

/// The name of the screen now shown: the type of the running scene's first layer, and of its
/// top layer when another one is over it ("GameLayer + PauseLayer"); "(no scene)" without one.
std::string currentScreenName();

/// Resident memory of this process in bytes (0 where /proc is missing).
std::size_t residentBytes();
/// Heap bytes in use: the sanitizer's live allocations under AddressSanitizer (its quarantine
/// excluded), else the resident memory.
std::size_t heapBytesInUse();

/// Drives the running game with random input from a seeded generator; the same seed on the
/// same game gives the same run. A screen that has not changed for `stuckFrames` frames is
/// tried for a way out (the back key, each visible button, taps all over); when nothing leads
/// off it, the monkey records it as stuck and returns to the main menu.
class Monkey {
public:
    struct Stuck {
        std::string screen;
        int frame;
    };
    struct Sample {
        int frame;
        std::size_t rss;
        std::size_t heap;
    };

    Monkey(Headless& headless, std::uint32_t seed, int stuckFrames = 3 * 3600);

    /// Plays for about `frames` frames (the last action may run a few over).
    void play(int frames);
    /// Takes a memory sample now.
    void sample();
    /// Goes to the main menu, lets it settle, drops what only the sprite-frame and texture
    /// caches hold, and takes a sample: samples taken this way compare like with like.
    void sampleAtMainMenu();

    int frames() const { return headless_.frames() - startFrame_; }
    const std::vector<Stuck>& stuck() const { return stuck_; }
    const std::vector<Sample>& samples() const { return samples_; }
    /// Frames spent on each screen seen.
    const std::map<std::string, int>& screens() const { return screens_; }
    int taps() const { return taps_; }
    int drags() const { return drags_; }
    int backs() const { return backs_; }

private:
    void act();
    void step(int n);
    eng::Vec2 randomPoint();
    void tapSomething();
    bool tryWayOut();

    Headless& headless_;
    std::mt19937 rng_;
    int stuckFrames_;
    int startFrame_;
    std::string screen_;
    int screenSince_ = 0;
    std::map<std::string, int> screens_;
    std::vector<Stuck> stuck_;
    std::vector<Sample> samples_;
    int taps_ = 0, drags_ = 0, backs_ = 0;
};

} // namespace bulwark::test

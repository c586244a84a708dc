#pragma once
// Crash safety under play: runs the game (tests/kill/KillChild.cpp) on one data folder round
// after round and kills it with SIGKILL, at a random moment or while a save is being written;
// after each kill checks the settings file the next start would read.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace bulwark::test {

/// When a round's kill comes.
enum class KillMoment {
    Random,     ///< after a random time of play
    DuringSave, ///< just after the game changed what it stores: while the save is written
};

/// What one round saw.
struct KillRound {
    int round = 0;
    KillMoment moment = KillMoment::Random;
    bool killed = false;     ///< false when the game ended before the kill
    std::string lastAction;  ///< the action running when it died
    int saves = 0;           ///< files the game reported written in this round
    bool unreported = false; ///< the file holds a save the game had not reported yet
    std::string problem;     ///< "" when the file after the kill was sound
};

/// Runs rounds of the game under `childProgram` on `dataDir` (which keeps the game's store
/// from round to round) and checks the settings file after each kill: it exists once a save
/// was reported, it parses as one whole settings document, and its checked values (coins,
/// stars, progress, guns, claims) are those of the last save the game reported or of a state
/// the game reported after it; a state saved in the frame the kill cut short (not reported
/// yet) must not be behind the last reported save in anything play only adds to.
class KillHarness {
public:
    KillHarness(std::string childProgram, std::string dataDir, std::uint32_t seed);

    /// Plays round `round` and kills it at `moment`: at a random time within `maxSeconds`, or
    /// at the first change of what is stored once action `during` ("daily-reward",
    /// "battle-won", "purchase", "reward-claim"; "" = any) has started, give or take 3 ms.
    /// `childMode` is passed to the game as its third argument ("bot": the bot plays).
    KillRound runRound(int round, KillMoment moment, double maxSeconds,
                       const std::string& during = "", const std::string& childMode = "");

private:
    std::string child_;
    std::string dataDir_;
    std::mt19937 rng_;
    std::string lastSaved_; ///< the checked values of the file the last round left
};

} // namespace bulwark::test

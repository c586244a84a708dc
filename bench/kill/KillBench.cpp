// The kill harness for 1,000 rounds: the game plays on one data folder and is killed with
// SIGKILL each round, half the time at a random moment, half the time in the middle of a save
// (after a daily reward, a battle won, a purchase, a reward claim, in turn). Every other pair
// of rounds the bot plays instead of the scripted player (--bot: the bot only, --script: the
// scripted player only). Prints how many
// kills came in each action and how many left a file with nothing lost; exits 1 on any loss.
//
// Usage: bench_kill [--rounds N] [--seed S] [--data-dir DIR] [--bot | --script]

#include "tests/kill/KillHarness.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

int main(int argc, char** argv) {
    int rounds = 1000;
    unsigned seed = 1;
    std::string dataDir;
    int players = 0; // 0 both in turn, 1 the bot only, 2 the scripted player only
    for (int i = 1; i < argc; i += 2) {
        if (std::strcmp(argv[i], "--bot") == 0 || std::strcmp(argv[i], "--script") == 0) {
            players = argv[i][2] == 'b' ? 1 : 2;
            --i;
        } else if (i + 1 >= argc) {
            std::fprintf(stderr, "bench_kill: %s needs a value\n", argv[i]);
            return 2;
        } else if (std::strcmp(argv[i], "--rounds") == 0) {
            rounds = std::atoi(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else if (std::strcmp(argv[i], "--data-dir") == 0) {
            dataDir = argv[i + 1];
        } else {
            std::fprintf(stderr, "usage: bench_kill [--rounds N] [--seed S] [--data-dir DIR] "
                                 "[--bot | --script]\n");
            return 2;
        }
    }
    bool ownFolder = dataDir.empty();
    if (ownFolder) {
        char pattern[] = "/tmp/bulwark-kill-bench-XXXXXX";
        if (mkdtemp(pattern) == nullptr) {
            std::fprintf(stderr, "bench_kill: no temporary folder\n");
            return 1;
        }
        dataDir = pattern;
    }
    using bulwark::test::KillMoment;
    bulwark::test::KillHarness harness(KILL_CHILD, dataDir, seed);
    const char* const during[] = {"daily-reward", "battle-won", "purchase", "reward-claim"};
    struct Tally {
        int kills = 0, sound = 0, unreported = 0;
    };
    std::map<std::string, Tally> byAction;
    int sound = 0, saves = 0, problems = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int round = 0; round < rounds; ++round) {
        const bool duringSave = round % 2 == 1;
        const bool bot = players == 1 || (players == 0 && round % 4 >= 2);
        const bulwark::test::KillRound r =
            harness.runRound(round, duringSave ? KillMoment::DuringSave : KillMoment::Random, 3.0,
                             duringSave ? during[(round / 4) % 4] : "", bot ? "bot" : "");
        const std::string key = std::string(bot ? "bot, " : "script, ") +
                                (duringSave ? "save in " : "random in ") +
                                (r.lastAction.empty() ? "start-up" : r.lastAction);
        Tally& t = byAction[key];
        t.kills += r.killed ? 1 : 0;
        t.unreported += r.unreported ? 1 : 0;
        saves += r.saves;
        if (r.problem.empty()) {
            ++t.sound;
            ++sound;
        } else {
            ++problems;
            std::printf("round %d (%s): %s\n", round, key.c_str(), r.problem.c_str());
        }
        if ((round + 1) % 100 == 0) {
            std::printf("%d rounds, %d sound\n", round + 1, sound);
            std::fflush(stdout);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("\n%-36s %8s %8s %12s\n", "killed", "kills", "sound", "newer save");
    for (const auto& [key, t] : byAction) {
        std::printf("%-36s %8d %8d %12d\n", key.c_str(), t.kills, t.sound, t.unreported);
    }
    std::printf("\n%d rounds in %.0f s: %d kills survived with nothing lost, %d with a loss; "
                "%d saves reported\n",
                rounds, seconds, sound, problems, saves);
    if (ownFolder) {
        std::error_code ec;
        std::filesystem::remove_all(dataDir, ec);
    }
    return problems == 0 ? 0 : 1;
}

// The bot plays all forty levels in order from a fresh game, retrying a lost level as a
// player would, and prints a row per attempt, the totals and the speed against real time.
//
//   bench_bot [--tries N] [--content DIR] [--draw-all]
//
// The bot reads the scene, not the pixels: frames are not drawn unless --draw-all asks (the
// table is the same either way). Target: the forty levels in at most 20 s.
//
// Exit status 0 only when every level was won.

#include "tools/bot/BotHost.h"
#include "tools/bot/LevelResult.h"
#include "tools/bot/Player.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

int main(int argc, char** argv) {
    int tries = 5;
    bot::HostOptions host;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--tries" && i + 1 < argc) {
            tries = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--content" && i + 1 < argc) {
            host.contentDir = argv[++i];
        } else if (a == "--draw-all") {
            host.drawAll = true;
        } else {
            std::fprintf(stderr, "usage: bench_bot [--tries N] [--content DIR] [--draw-all]\n");
            return 2;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<bot::LevelResult> attempts;
    bool allWon = false;
    long frames = 0;
    try {
        bot::BotHost game(host); // a fresh temporary data folder
        bot::Player player(game);
        bot::printTableHeader(std::cout);
        allWon = player.playAll(tries, &attempts, &std::cout);
        frames = game.frames();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_bot: %s\n", e.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bot::printTableTotals(std::cout, attempts);
    std::set<int> levels;
    for (const bot::LevelResult& r : attempts) {
        if (r.won) {
            levels.insert(r.scene * 10 + r.level);
        }
    }
    const double played = static_cast<double>(frames) / 60.0;
    std::printf("all 40 levels won: %s (%zu)\n", allWon && levels.size() == 40 ? "yes" : "NO",
                levels.size());
    std::printf("frames in all: %ld = %.0f s of play, in %.1f s of machine time: %.1fx real time\n",
                frames, played, seconds, seconds > 0 ? played / seconds : 0.0);
    std::printf("the forty levels, %s: %.1f s %s\n",
                host.drawAll ? "every frame drawn" : "drawn when looked at", seconds,
                host.drawAll      ? ""
                : seconds <= 20.0 ? "(target <= 20 s: met)"
                                  : "(target <= 20 s: MISSED)");
    return allWon ? 0 : 1;
}

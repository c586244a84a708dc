// bulwark_bot: plays the game headless as a player would and prints a row per attempt.
//
//   bulwark_bot --all [--tries N]            every level in order from a fresh game
//   bulwark_bot --level S-L [--tries N]      one level (earlier ones are played first)
//   options: --data-dir DIR (keep the saves there), --content DIR, --verbose, --draw-all,
//            --screenshots DIR [--every N] (a picture every N frames, default 300),
//            --battle-limit S (seconds of battle before an attempt counts as stuck)

#include "engine/StandardStreams.h"
#include "tools/bot/BotHost.h"
#include "tools/bot/LevelResult.h"
#include "tools/bot/Player.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// Returns 2 so a caller can end with the result directly; main keeps 1 for runs that start but
// fail.
int usage() {
    std::fprintf(stderr, "usage: bulwark_bot (--all | --level S-L) [--tries N] [--data-dir DIR]"
                         " [--content DIR] [--verbose] [--draw-all] [--screenshots DIR [--every N]]"
                         " [--battle-limit S]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    eng::openClosedStandardStreams();
    bool all = false, verbose = false;
    int scene = 0, level = 0, tries = 5;
    bot::HostOptions host;
    std::string shots;
    int every = 300;
    long battleLimit = 0;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the word after the current option and moves i past it. It is called on the right
        // of &&, so i moves only once the option name has matched. When the option is the last
        // word, it returns false, the chain falls through to the final else, and usage is printed.
        auto value = [&](const char*& out) {
            if (i + 1 >= argc) {
                return false;
            }
            out = argv[++i];
            return true;
        };
        const char* v = nullptr;
        if (a == "--all") {
            all = true;
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a == "--draw-all") {
            host.drawAll = true;
        } else if (a == "--level" && value(v)) {
            if (std::sscanf(v, "%d-%d", &scene, &level) != 2 || scene < 1 || scene > 5 ||
                level < 1 || level > 8) {
                return usage();
            }
        } else if (a == "--tries" && value(v)) {
            tries = std::atoi(v);
            if (tries < 1) {
                return usage();
            }
        } else if (a == "--battle-limit" && value(v)) {
            battleLimit = std::atol(v);
        } else if (a == "--screenshots" && value(v)) {
            shots = v;
        } else if (a == "--every" && value(v)) {
            every = std::atoi(v);
        } else if (a == "--data-dir" && value(v)) {
            host.dataDir = v;
        } else if (a == "--content" && value(v)) {
            host.contentDir = v;
        } else {
            return usage();
        }
    }
    // Exactly one mode must be chosen. scene is still 0 unless --level was accepted, since
    // accepted scenes start at 1. With neither option, false == false ends in usage; with both,
    // true == true does too.
    if (all == (scene != 0)) {
        return usage();
    }

    if (!shots.empty()) {
        std::error_code ec;
        // A folder that already exists is not an error here, so a rerun can use the same one.
        std::filesystem::create_directories(shots, ec);
        if (ec) {
            std::fprintf(stderr, "bulwark_bot: cannot make the picture folder '%s': %s\n",
                         shots.c_str(), ec.message().c_str());
            return 1;
        }
    }
    const auto start = std::chrono::steady_clock::now();
    std::vector<bot::LevelResult> attempts;
    bool ok = true;
    long frames = 0;
    try {
        bot::BotHost game(host);
        bot::PlayerOptions options;
        if (verbose) {
            options.log = &std::cerr;
        }
        // The limit is given in seconds but counted in frames at 60 a second: 90 becomes 5400.
        // Zero, which atol also gives for text that is not a number, keeps the default of
        // PlayerOptions.
        if (battleLimit > 0) {
            options.battleFrameLimit = battleLimit * 60;
        }
        // The check on every also keeps the modulo below from dividing by zero; --every 0 turns
        // the pictures off.
        if (!shots.empty() && every > 0) {
            options.onFrame = [&game, &shots, every](bot::Screen s) {
                if (game.frames() % every == 0) {
                    char name[64];
                    // Padding to eight digits makes the files sort by name in frame order: frame
                    // 600 starts with /00000600-. The leading slash joins the name to the folder.
                    std::snprintf(name, sizeof name, "/%08ld-%s.png", game.frames(),
                                  bot::screenName(s));
                    game.savePng(shots + name);
                }
            };
        }
        bot::Player player(game, options);
        bot::printTableHeader(std::cout);
        if (all) {
            ok = player.playAll(tries, &attempts, &std::cout);
        } else {
            ok = player.playUpTo(scene, level, tries, &attempts, &std::cout);
        }
        // Copied out because game is destroyed at the end of the try block, while the summary
        // below still needs the count.
        frames = game.frames();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bulwark_bot: %s\n", e.what());
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bot::printTableTotals(std::cout, attempts);
    // At 60 frames a second, 36000 frames are 600 s of play; done in 20 s, that prints 30.0x.
    std::printf("frames in all: %ld (%.0f s of play) in %.1f s: %.1fx real time\n", frames,
                static_cast<double>(frames) / 60.0, seconds,
                seconds > 0 ? static_cast<double>(frames) / 60.0 / seconds : 0.0);
    return ok ? 0 : 1;
}

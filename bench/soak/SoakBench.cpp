// The monkey soak: random taps, drags, back keys and trips to the background over every
// screen, from a fresh game, for an hour of wall time (or --minutes N). Every simulated
// minute the monkey goes to the main menu and memory is sampled there. Prints the frames, the
// resident memory and heap at start and end and each screen where the monkey got stuck;
// exits 1 when it got stuck or the resident memory of the last quarter grew past the highest
// of the first half by more than 32 MB.
//
// Usage: bench_soak [--minutes N] [--seed S]

#include "app/AppDelegate.h"
#include "app/DeviceDate.h"
#include "engine/Scene.h"
#include "spx/SPX_Manager.h"
#include "tests/soak/Monkey.h"
#include "tests/support/QuietHost.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using bulwark::test::QuietHost;

double mb(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

} // namespace

int main(int argc, char** argv) {
    double minutes = 60;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--minutes") == 0) {
            minutes = std::atof(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--seed") == 0) {
            seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
        } else {
            std::fprintf(stderr, "usage: bench_soak [--minutes N] [--seed S]\n");
            return 2;
        }
    }
    QuietHost host;
    setHostBridge(&host);
    setDeviceDateOverride(DeviceDate{2026, 6, 15});
    srand48(seed);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto elapsed = [&] {
        return std::chrono::duration<double>(Clock::now() - start).count();
    };
    bool failed = false;
    {
        AppDelegate app;
        bulwark::test::Headless headless(&app);
        bulwark::test::Monkey monkey(headless, seed);
        monkey.sample();
        double nextPrint = 0;
        std::printf("%10s %10s %10s %10s %8s\n", "wall s", "frames", "RSS MB", "heap MB", "stuck");
        while (elapsed() < minutes * 60) {
            monkey.play(3600);
            monkey.sampleAtMainMenu();
            if (elapsed() >= nextPrint) {
                const auto& s = monkey.samples().back();
                std::printf("%10.0f %10d %10.1f %10.1f %8zu\n", elapsed(), s.frame, mb(s.rss),
                            mb(s.heap), monkey.stuck().size());
                std::fflush(stdout);
                nextPrint += 60;
            }
        }
        const auto& samples = monkey.samples();
        std::size_t early = 0, late = 0;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            if (i < samples.size() / 2) {
                early = std::max(early, samples[i].rss);
            } else if (i >= samples.size() * 3 / 4) {
                late = std::max(late, samples[i].rss);
            }
        }
        std::printf("\nframes %d (%.1f simulated minutes) in %.0f s wall, %d taps, %d drags, "
                    "%d back keys\n",
                    monkey.frames(), monkey.frames() / 3600.0, elapsed(), monkey.taps(),
                    monkey.drags(), monkey.backs());
        std::printf("RSS at start %.1f MB, after the first minute %.1f MB, at the end %.1f MB; "
                    "highest of the first half %.1f MB, of the last quarter %.1f MB\n",
                    mb(samples.front().rss), mb(samples.size() > 1 ? samples[1].rss : 0),
                    mb(samples.back().rss), mb(early), mb(late));
        std::printf("screens seen:\n");
        for (const auto& [name, frames] : monkey.screens()) {
            std::printf("  %9d frames  %s\n", frames, name.c_str());
        }
        for (const auto& s : monkey.stuck()) {
            std::printf("STUCK on %s at frame %d\n", s.screen.c_str(), s.frame);
        }
        failed = !monkey.stuck().empty() || late > early + 32u * 1024 * 1024;
        headless.run(eng::Scene::create());
        SPX_Manager::purgeSharedSpriteManager();
    }
    clearDeviceDateOverride();
    setHostBridge(nullptr);
    std::printf("%s\n", failed ? "FAILED" : "ok");
    return failed ? 1 : 0;
}

// Memory of a journey through the game from a fresh install: the bot plays the first battle
// from the start (opening, title, daily reward, main menu, level select, armory, story,
// tutorial, battle), every frame drawn as in a window. For each screen on the way it prints
// the process's resident memory (RSS) and the texture pixels the render device holds, both
// at their largest while the screen shows; then the peak RSS against the largest texture
// bytes held, which are the decoded pictures loaded (the device keeps one copy of each and
// no other). Target: peak RSS <= 1.4x.
//
//   bench_memory

#include "engine/Director.h"
#include "engine/Renderer.h"
#include "engine/backend/soft/SoftRenderDevice.h"
#include "tools/bot/BotHost.h"
#include "tools/bot/Player.h"
#include "tools/bot/ScreenReader.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A field of /proc/self/status in bytes ("VmRSS", "VmHWM"), 0 when unknown.
std::size_t statusBytes(const std::string& field) {
    std::ifstream in("/proc/self/status");
    std::string key;
    while (in >> key) {
        if (key == field + ":") {
            std::size_t kib = 0;
            in >> kib;
            return kib * 1024;
        }
        std::getline(in, key);
    }
    return 0;
}

double mib(std::size_t bytes) {
    return static_cast<double>(bytes) / (1024.0 * 1024.0);
}

struct Row {
    bot::Screen screen;
    std::size_t rss = 0, textures = 0;
};

} // namespace

int main() {
    bot::HostOptions options;
    options.drawAll = true;
    bot::BotHost host(options);
    auto* device = dynamic_cast<eng::soft::SoftRenderDevice*>(
        eng::Director::getInstance()->getRenderer()->device());
    if (!device) {
        std::fprintf(stderr, "bench_memory: the bot draws with another device\n");
        return 1;
    }
    std::vector<Row> rows;
    std::size_t mostTextures = 0;
    bot::PlayerOptions play;
    play.onFrame = [&](bot::Screen s) {
        if (rows.empty() || rows.back().screen != s) {
            rows.push_back({s});
        }
        Row& r = rows.back();
        r.rss = std::max(r.rss, statusBytes("VmRSS"));
        r.textures = std::max(r.textures, device->textureBytes());
        mostTextures = std::max(mostTextures, r.textures);
    };
    bot::Player player(host, play);
    bot::LevelResult result = player.attempt(1, 1);
    std::printf("%-16s %10s %14s\n", "screen", "RSS MiB", "textures MiB");
    for (const Row& r : rows) {
        std::printf("%-16s %10.1f %14.1f\n", bot::screenName(r.screen), mib(r.rss),
                    mib(r.textures));
    }
    const std::size_t peak = statusBytes("VmHWM");
    const double ratio = mostTextures ? static_cast<double>(peak) / mostTextures : 0;
    std::printf("first battle %s; peak RSS %.1f MiB, decoded pictures loaded (texture pixels "
                "held) %.1f MiB: %.2fx %s\n",
                result.won ? "won" : "not won", mib(peak), mib(mostTextures), ratio,
                ratio <= 1.4 ? "(target <= 1.4: met)" : "(target <= 1.4: MISSED)");
    return 0;
}

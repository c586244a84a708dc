/*
 * Builds the key names from a base name, an index where needed, and the suffix of the current
 * mode, read at each call.
 */
#include "app/ProgressKeys.h"

#include "app/GameData.h"

#include <cstdio>

namespace {

std::string inCurrentMode(std::string key) {
    if (NvWangMoShi_type != 0) {
        key += "_nvwang";
    }
    return key;
}

std::string formatted(const char* format, int n) {
    char buffer[32] = {};
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

} // namespace

std::string sceneCountKey() {
    return inCurrentMode("game_level_count");
}

std::string sceneProgressKey(int s) {
    return inCurrentMode(formatted("g_GameSmlLevel%d", s + 1));
}

std::string starKey(int s, int k) {
    // Scene 0 gives 1 … 8 and scene 1 gives 11 … 18, so scenes never share a number.
    return inCurrentMode(formatted("xing%d_count", s == 0 ? k + 1 : 10 * s + k + 1));
}

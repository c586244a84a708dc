// Compares two screenshot tours picture by picture: for each PNG of the first folder, the share
// of pixels whose channels all lie within 2 and within 6 of 255 of the second folder's, and
// the largest difference of a channel; then the same per group of pictures (the name up to its
// first number: "story", "effect", "tutorial-page" …). A picture under 99.5% within the
// tolerance (TOUR_TOLERANCE=N, default 2) is marked, and its difference picture is written
// into the third folder, amplified: grey where within the tolerance (24 levels a step), red
// beyond it (brighter the larger).
//
//   bulwark_tour_compare BASE_DIR NEW_DIR [DIFF_DIR]
//
// Exit status 1 when a picture is under 99.5%, or missing, or of another size.

#include "engine/Image.h"
#include "engine/backend/sdl/SdlPlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double kWanted = 0.995;

struct Result {
    double within2 = 0, within6 = 0, withinTolerance = 0; // shares of pixels
    int largest = 0;                                      // largest difference of a channel
};

Result compare(const eng::Image& a, const eng::Image& b, int tolerance, eng::Image& diff) {
    diff = eng::Image::filled(a.width, a.height, {0, 0, 0, 255});
    Result r;
    size_t n = static_cast<size_t>(a.width) * a.height, near2 = 0, near6 = 0, near = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = 0;
        for (int k = 0; k < 3; ++k) {
            d = std::max(d, std::abs(a.rgba[4 * i + k] - b.rgba[4 * i + k]));
        }
        r.largest = std::max(r.largest, d);
        near2 += d <= 2;
        near6 += d <= 6;
        near += d <= tolerance;
        uint8_t* p = &diff.rgba[4 * i];
        if (d > tolerance) {
            p[0] = static_cast<uint8_t>(std::min(255, 96 + d * 8));
            p[1] = p[2] = 0;
        } else {
            p[0] = p[1] = p[2] = static_cast<uint8_t>(std::min(255, d * 24));
        }
    }
    auto share = [n](size_t k) { return n ? static_cast<double>(k) / static_cast<double>(n) : 1; };
    r.within2 = share(near2);
    r.within6 = share(near6);
    r.withinTolerance = share(near);
    return r;
}

// "story-12" -> "story", "tutorial-page-9" -> "tutorial-page", "boss-1-3" -> "boss".
std::string groupOf(const std::string& stem) {
    std::string group;
    size_t start = 0;
    while (start < stem.size()) {
        size_t end = stem.find('-', start);
        std::string part = stem.substr(start, end == std::string::npos ? end : end - start);
        if (!part.empty() && part[0] >= '0' && part[0] <= '9') {
            break;
        }
        group += (group.empty() ? "" : "-") + part;
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return group.empty() ? stem : group;
}

struct Group {
    int pictures = 0, under = 0, largest = 0;
    double lowest2 = 1, highest2 = 0, lowest6 = 1;
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BASE_DIR NEW_DIR [DIFF_DIR]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path base = argv[1], fresh = argv[2], diffs = argc > 3 ? argv[3] : "tour-diff";
    int tolerance = 2;
    if (const char* t = std::getenv("TOUR_TOLERANCE")) {
        tolerance = std::atoi(t);
    }
    eng::sdl::installBackends();
    std::vector<fs::path> names;
    for (const auto& e : fs::directory_iterator(base)) {
        if (e.path().extension() == ".png" && e.path().filename() != "contact-sheet.png") {
            names.push_back(e.path().filename());
        }
    }
    std::sort(names.begin(), names.end());
    std::error_code ec;
    fs::create_directories(diffs, ec);
    int under = 0;
    std::map<std::string, Group> groups;
    const std::string within = "within " + std::to_string(tolerance);
    std::printf("%-36s %9s %9s %8s %10s\n", "picture", "within 2", "within 6", "largest",
                within.c_str());
    for (const fs::path& name : names) {
        eng::Image a, b, diff;
        if (!eng::Image::loadFile((base / name).string(), a) ||
            !eng::Image::loadFile((fresh / name).string(), b) || a.width != b.width ||
            a.height != b.height) {
            std::printf("%-36s %s\n", name.c_str(), "missing or of another size");
            ++under;
            continue;
        }
        Result r = compare(a, b, tolerance, diff);
        bool low = r.withinTolerance < kWanted;
        under += low;
        if (low) {
            diff.savePng((diffs / name).string());
        }
        std::printf("%-36s %8.3f%% %8.3f%% %8d %9.3f%%%s\n", name.c_str(), r.within2 * 100,
                    r.within6 * 100, r.largest, r.withinTolerance * 100,
                    low ? "  (under 99.5%: diff written)" : "");
        Group& g = groups[groupOf(name.stem().string())];
        ++g.pictures;
        g.under += low;
        g.largest = std::max(g.largest, r.largest);
        g.lowest2 = std::min(g.lowest2, r.within2);
        g.highest2 = std::max(g.highest2, r.within2);
        g.lowest6 = std::min(g.lowest6, r.within6);
    }
    std::printf("\n%-24s %8s %18s %14s %8s %14s\n", "group", "pictures", "within 2",
                "lowest within 6", "largest", ("under, " + within).c_str());
    for (const auto& [name, g] : groups) {
        std::printf("%-24s %8d %7.3f–%7.3f%% %13.3f%% %8d %14d\n", name.c_str(), g.pictures,
                    g.lowest2 * 100, g.highest2 * 100, g.lowest6 * 100, g.largest, g.under);
    }
    std::printf("%d of %zu pictures under 99.5%% %s of 255\n", under, names.size(), within.c_str());
    return under ? 1 : 0;
}

// Compares two screenshot tours picture by picture: for each PNG of the first folder, the share
// of pixels whose channels all lie within 2 of 255 (TOUR_TOLERANCE=N: within N) of the second
// folder's, and the largest
// difference. Pictures under 99.5% are marked, and a difference picture of each (black where
// equal, brighter where they differ, red beyond the tolerance) is written into the third folder.
//
//   bulwark_tour_compare BASE_DIR NEW_DIR [DIFF_DIR]

#include "engine/Image.h"
#include "engine/backend/sdl/SdlPlatform.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

int kTolerance = 2;
constexpr double kWanted = 0.995;

struct Result {
    double within = 0; // share of pixels within the tolerance
    int largest = 0;   // largest difference of a channel
};

Result compare(const eng::Image& a, const eng::Image& b, eng::Image& diff) {
    diff = eng::Image::filled(a.width, a.height, {0, 0, 0, 255});
    Result r;
    size_t n = static_cast<size_t>(a.width) * a.height, near = 0;
    for (size_t i = 0; i < n; ++i) {
        int d = 0;
        for (int k = 0; k < 3; ++k) {
            d = std::max(d, std::abs(a.rgba[4 * i + k] - b.rgba[4 * i + k]));
        }
        r.largest = std::max(r.largest, d);
        near += d <= kTolerance;
        uint8_t* p = &diff.rgba[4 * i];
        uint8_t shade = static_cast<uint8_t>(std::min(255, d * 4));
        p[0] = d > kTolerance ? 255 : shade;
        p[1] = p[2] = d > kTolerance ? 0 : shade;
    }
    r.within = n ? static_cast<double>(near) / static_cast<double>(n) : 1;
    return r;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s BASE_DIR NEW_DIR [DIFF_DIR]\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    const fs::path base = argv[1], fresh = argv[2], diffs = argc > 3 ? argv[3] : "tour-diff";
    if (const char* t = std::getenv("TOUR_TOLERANCE")) {
        kTolerance = std::atoi(t);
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
    std::printf("%-36s %10s %8s\n", "picture", ("within " + std::to_string(kTolerance)).c_str(),
                "largest");
    for (const fs::path& name : names) {
        eng::Image a, b, diff;
        if (!eng::Image::loadFile((base / name).string(), a) ||
            !eng::Image::loadFile((fresh / name).string(), b) || a.width != b.width ||
            a.height != b.height) {
            std::printf("%-36s %10s\n", name.c_str(), "missing or of another size");
            ++under;
            continue;
        }
        Result r = compare(a, b, diff);
        bool low = r.within < kWanted;
        under += low;
        if (low) {
            diff.savePng((diffs / name).string());
        }
        std::printf("%-36s %9.3f%% %8d%s\n", name.c_str(), r.within * 100, r.largest,
                    low ? "  (under 99.5%: diff written)" : "");
    }
    std::printf("%d of %zu pictures under 99.5%% within %d of 255\n", under, names.size(),
                kTolerance);
    return under ? 1 : 0;
}

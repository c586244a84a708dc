/*
 * Sums the draw-by-draw figures of a LockstepDevice over many pictures and explains, pixel by
 * pixel, where another device's freely drawn picture leaves the software one. A device has to be
 * watched before the first shot; each shot then takes its figures into the totals and reads each
 * twin's frame together with the blame kept for that frame. Totals and colours outlive a change of
 * device, so the closing table covers all sessions and a kind keeps one colour throughout.
 */
#include "bench/tour/TourAttribution.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

void TourAttribution::watch(LockstepDevice* device) {
    device_ = device;
    // Only the names start anew; totals_ is indexed by position, so each watched device must list
    // its others in the same order.
    others_.clear();
    for (const LockstepDevice::Other& o : device->others()) {
        others_.push_back(o.name);
    }
}

void TourAttribution::shot(const std::string& name, const eng::Image& soft) {
    LockstepDevice::Table table = device_->takeFigures();
    for (auto& [kind, figures] : table) {
        auto& sum = totals_[kind];
        // Keeps the sums so far and adds zeroed entries the first time a kind appears.
        sum.resize(figures.size());
        for (size_t k = 0; k < figures.size(); ++k) {
            sum[k].draws += figures[k].draws;
            sum[k].pixels += figures[k].pixels;
            sum[k].over2 += figures[k].over2;
            sum[k].over3 += figures[k].over3;
            sum[k].largest = std::max(sum[k].largest, figures[k].largest);
            sum[k].signedSum += figures[k].signedSum;
        }
    }
    for (size_t k = 0; k < others_.size(); ++k) {
        eng::Image free;
        if (device_->readFree(k, free)) {
            attribute(k, name, soft, free);
        }
    }
}

void TourAttribution::attribute(size_t k, const std::string& name, const eng::Image& soft,
                                const eng::Image& free) {
    const auto& blame = device_->blame(k);
    const auto& blameSize = device_->blameSize(k);
    std::map<std::string, long> byKind;
    const size_t n = soft.rgba.size() / 4;
    eng::Image picture = eng::Image::filled(soft.width, soft.height, {0, 0, 0, 255});
    long over = 0;
    for (size_t p = 0; p < n; ++p) {
        int d = 0;
        for (int c = 0; c < 3; ++c) {
            d = std::max(d, std::abs(soft.rgba[4 * p + c] - free.rgba[4 * p + c]));
        }
        uint8_t* out = &picture.rgba[4 * p];
        if (d <= 2) {
            // Dark grey from a quarter of the green channel (200 becomes 50), so the blamed pixels
            // stand out.
            out[0] = out[1] = out[2] = static_cast<uint8_t>(soft.rgba[4 * p + 1] / 4);
            continue;
        }
        ++over;
        const std::string kind = blame[p] ? *blame[p] : "(no single draw differed)";
        // A blame of 3 counts as "by 1-3", one of 4 as "by more than 3"; the colour below is
        // looked up without this suffix, so both share it.
        ++byKind[!blame[p] ? kind : blameSize[p] > 3 ? kind + " by more than 3" : kind + " by 1-3"];
        eng::Color4B c = colourOf(kind);
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
    }
    const double within =
        100.0 * static_cast<double>(n - static_cast<size_t>(over)) / static_cast<double>(n);
    std::printf("  %s against %s: within 2 on %.3f%%, %ld pixels off by more", name.c_str(),
                others_[k].c_str(), within, over);
    std::vector<std::pair<long, std::string>> ranked;
    for (auto& [kind, count] : byKind) {
        ranked.emplace_back(count, kind);
    }
    // Sorting through reverse iterators puts the largest count first.
    std::sort(ranked.rbegin(), ranked.rend());
    // With no pixel over, ranked is empty, so the division by over is never reached.
    for (auto& [count, kind] : ranked) {
        std::printf("; %s %.1f%%", kind.c_str(), 100.0 * count / static_cast<double>(over));
    }
    std::printf("\n");
    // At 800x480, 1920 of 384000 pixels over is exactly 99.5%, which writes no picture; 1921 does.
    if (within < 99.5) {
        const std::string folder = out_ + "/blame-" + others_[k];
        std::filesystem::create_directories(folder);
        picture.savePng(folder + "/" + name + ".png");
    }
}

void TourAttribution::finish() const {
    std::printf("\nEvery draw of the tour, compared draw by draw from the same target:\n");
    std::printf("%-58s %7s %10s", "kind of draw", "draws", "pixels");
    for (const std::string& name : others_) {
        std::printf(" | %5s >2 %8s %7s %6s", name.c_str(), ">3", "largest", "mean");
    }
    std::printf("\n");
    for (const auto& [kind, figures] : totals_) {
        // The pixels column is the first device's; the shares below divide by each device's own
        // count.
        std::printf("%-58s %7ld %10ld", kind.c_str(), figures[0].draws, figures[0].pixels);
        for (const DrawFigures& f : figures) {
            // At least 1, so a kind that changed no pixels prints zeros instead of dividing by
            // zero.
            double px = static_cast<double>(std::max(1L, f.pixels));
            std::printf(" | %8.3f%% %7.3f%% %7d %+6.2f", 100.0 * f.over2 / px, 100.0 * f.over3 / px,
                        f.largest, f.signedSum / px);
        }
        std::printf("\n");
    }
    std::printf("\nColours of the blame pictures:");
    for (const auto& [kind, c] : colours_) {
        std::printf("\n  %3d,%3d,%3d  %s", c.r, c.g, c.b, kind.c_str());
    }
    std::printf("\n");
}

eng::Color4B TourAttribution::colourOf(const std::string& kind) {
    static constexpr eng::Color4B kPalette[] = {
        {255, 60, 60, 255},   {60, 255, 60, 255},   {80, 120, 255, 255},  {255, 255, 60, 255},
        {255, 60, 255, 255},  {60, 255, 255, 255},  {255, 160, 40, 255},  {160, 80, 255, 255},
        {255, 255, 255, 255}, {140, 200, 120, 255}, {200, 120, 140, 255}, {120, 160, 200, 255}};
    auto found = colours_.find(kind);
    if (found != colours_.end()) {
        return found->second;
    }
    // The size before insertion picks the next colour; with 12 in the palette, the 13th kind
    // reuses the first.
    eng::Color4B c = kPalette[colours_.size() % std::size(kPalette)];
    colours_.emplace(kind, c);
    return c;
}

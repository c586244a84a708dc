// The screenshot tour: renders every screen and overlay of the game headless with the real
// content, one PNG each, into a folder (default "screenshot-tour"), and a contact sheet of all
// of them ("contact-sheet.png"). Each group of pictures starts from a fresh game and data
// folder, with a fixed device date.
//
//   bulwark_screenshot_tour [--renderer software|gles|sdl | --attribute] [OUT_DIR]
//
// --renderer gles draws with the OpenGL ES 2 device on an EGL context without a window,
// --renderer sdl with SDL's software renderer (the device headless runs had before);
// bulwark_tour_compare then measures how their pictures differ from the software device's.
// --attribute draws with the software device and, draw by draw in lock step, with SDL's
// renderer and the GLES device (LockstepDevice): for each picture it prints which kinds of
// draw make SDL's and GLES's pictures differ by more than 2, writes OUT_DIR/blame-sdl/NAME.png
// and blame-gles/NAME.png for the pictures under 99.5% within 2 (each such pixel in the colour
// of the kind of draw that made the device differ most there), and ends with a table of every
// kind of draw against both devices.

#include "bench/tour/ContactSheet.h"
#include "bench/tour/LockstepDevice.h"
#include "bench/tour/TourAttribution.h"
#include "engine/backend/gles/EglContext.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "tests/support/TourSteps.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// The render device of every session: the fixture's software one unless set.
bulwark::test::DeviceMaker g_makeDevice;

std::unique_ptr<TourAttribution> g_attribution;

class Tour {
public:
    explicit Tour(std::string out) : out_(std::move(out)) {}

    void shot(bulwark::test::GameSession& s, const std::string& name) {
        TourShot taken{name, s.h().frame()};
        if (!taken.image.valid() || !taken.image.savePng(out_ + "/" + name + ".png")) {
            std::fprintf(stderr, "tour: could not save %s\n", name.c_str());
            ++failures_;
        }
        std::printf("%s\n", name.c_str());
        if (g_attribution) {
            g_attribution->shot(name, taken.image);
        }
        shots_.push_back(std::move(taken));
    }
    void fail(const std::string& what) {
        std::fprintf(stderr, "tour: %s\n", what.c_str());
        ++failures_;
    }
    int finish() {
        if (!writeContactSheet(shots_, out_ + "/contact-sheet.png")) {
            fail("could not write the contact sheet");
        }
        std::printf("%zu pictures and contact-sheet.png in %s; %d failures\n", shots_.size(),
                    out_.c_str(), failures_);
        return failures_ == 0 ? 0 : 1;
    }

private:
    std::string out_;
    std::vector<TourShot> shots_;
    int failures_ = 0;
};

bool makeFolder(const std::string& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "tour: cannot make the folder %s\n", dir.c_str());
    }
    return !ec;
}

int runTour(const std::string& out, const std::string& renderer) {
    const bool gles = renderer == "gles" || renderer == "attribute";
    if (!makeFolder(out)) {
        return 1;
    }
    std::unique_ptr<eng::gles::EglContext> context, twin;
    g_makeDevice = {};
    if (gles) {
        context = eng::gles::EglContext::create(800, 480);
        if (!context) {
            return 1; // logged
        }
    }
    if (renderer == "gles") {
        g_makeDevice = [](int w, int h) -> std::unique_ptr<eng::RenderDevice> {
            return eng::gles::GlesRenderDevice::create(w, h);
        };
    } else if (renderer == "attribute") {
        // Two contexts: the GLES device set before each draw and its twin that never is.
        twin = eng::gles::EglContext::create(800, 480);
        if (!twin) {
            return 1; // logged
        }
        g_attribution = std::make_unique<TourAttribution>(out);
        g_makeDevice = [&context, &twin](int w, int h) -> std::unique_ptr<eng::RenderDevice> {
            std::vector<LockstepDevice::Other> others;
            others.push_back({"sdl",
                              eng::sdl::createOffscreenDevice(w, h),
                              eng::sdl::createOffscreenDevice(w, h),
                              {}});
            auto enter = [&context, &twin](bool free) { (free ? twin : context)->makeCurrent(); };
            enter(false);
            auto gles = eng::gles::GlesRenderDevice::create(w, h);
            enter(true);
            auto glesTwin = eng::gles::GlesRenderDevice::create(w, h);
            others.push_back({"gles", std::move(gles), std::move(glesTwin), enter});
            auto device = std::make_unique<LockstepDevice>(w, h, std::move(others));
            g_attribution->watch(device.get());
            return device;
        };
    } else if (renderer == "sdl") {
        g_makeDevice = [](int w, int h) { return eng::sdl::createOffscreenDevice(w, h); };
    }
    Tour tour(out);
    bulwark::test::TourHooks hooks;
    hooks.makeDevice = g_makeDevice;
    hooks.shot = [&tour](bulwark::test::GameSession& s, const std::string& name) {
        tour.shot(s, name);
    };
    hooks.fail = [&tour](const std::string& what) { tour.fail(what); };
    bulwark::test::tourEverything(hooks);
    if (g_attribution) {
        g_attribution->finish();
    }
    return tour.finish();
}

} // namespace

int main(int argc, char** argv) {
    std::string out = "screenshot-tour";
    std::string renderer = "software";
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--renderer") == 0 && i + 1 < argc) {
            renderer = argv[++i];
            if (renderer != "gles" && renderer != "software" && renderer != "sdl") {
                std::fprintf(stderr, "tour: --renderer takes software, gles or sdl, not %s\n",
                             renderer.c_str());
                return 2;
            }
        } else if (std::strcmp(argv[i], "--attribute") == 0) {
            renderer = "attribute";
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr,
                         "usage: %s [--renderer software|gles|sdl | --attribute] [OUT_DIR]\n",
                         argv[0]);
            return 2;
        } else {
            out = argv[i];
        }
    }
    return runTour(out, renderer);
}

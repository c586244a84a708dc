// Nanoseconds per pixel written of every kind of draw the engine makes, on our software device
// and on SDL's software renderer (the device headless runs had before), each submitted to the
// device as the renderer submits it: opaque and alpha copies, tinted and translucent copies,
// scaled copies with linear and nearest filtering, mirrored, quarter-turned and turned
// pictures (blended over and added), fills (opaque, translucent over the whole frame, additive,
// multiply), no blending, triangles that are no quads (of a picture and of a colour) and quads
// of several colours (upright and turned). Rounds alternate between the
// sides and each figure is the median.
//
// Prints, for each draw: both devices' ns per pixel, software / SDL, and software / the
// software device's alpha copy (target: no draw above 3). Then a plain blend loop's ns per
// pixel (what a pixel costs without a drawing library) against the software alpha copy.
// `bench_engine_device WORDS` measures only the draws whose names hold WORDS (and the alpha
// copy, the yardstick).
#include "BenchKit.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kW = 800, kH = 480;
constexpr int kSide = 64; // the pictures drawn, before scaling

enum class Picture { None, Opaque, Alpha };

// One kind of draw: what the renderer would send for a frame of it.
struct Draw {
    std::string name;
    Picture picture;
    bool linear;
    eng::BlendMode blend;
    std::vector<eng::Vertex> vertices;
    std::vector<int> indices;
    double pixels = 0; // written per frame
};

constexpr eng::Color4B kWhite{255, 255, 255, 255};

// Positions spread over the frame, the same every run.
float spread(int i, int range) {
    return static_cast<float>((i * 7919) % std::max(1, range));
}

// Appends a quad with corners (pixels, y down) TL, TR, BR, BL and texture coordinates, in
// the renderer's index order.
void addQuad(Draw& d, const float x[4], const float y[4], const float u[4], const float v[4],
             const eng::Color4B c[4]) {
    int base = static_cast<int>(d.vertices.size());
    for (int k = 0; k < 4; ++k) {
        d.vertices.push_back({x[k], y[k], c[k], u[k], v[k]});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) {
        d.indices.push_back(base + k);
    }
}

// n quads of side*scale pixels, turned by `degrees`, mirrored or quarter-turned in texture.
Draw quads(const std::string& name, Picture p, eng::BlendMode blend, eng::Color4B colour, int n,
           float scale = 1, float degrees = 0, bool mirrored = false, bool quarter = false,
           bool linear = true, const eng::Color4B* corners = nullptr) {
    Draw d{name, p, linear, blend, {}, {}, 0};
    const float side = kSide * scale, margin = side * 0.75f;
    const float a = degrees * 3.14159265f / 180, cs = std::cos(a), sn = std::sin(a);
    for (int i = 0; i < n; ++i) {
        float cx = margin + spread(i, static_cast<int>(kW - 2 * margin));
        float cy = margin + spread(i * 31 + 7, static_cast<int>(kH - 2 * margin));
        const float ox[4] = {-side / 2, side / 2, side / 2, -side / 2};
        const float oy[4] = {-side / 2, -side / 2, side / 2, side / 2};
        float x[4], y[4];
        for (int k = 0; k < 4; ++k) {
            x[k] = std::round(cx) + ox[k] * cs - oy[k] * sn;
            y[k] = std::round(cy) + ox[k] * sn + oy[k] * cs;
        }
        float u[4] = {0, 1, 1, 0}, v[4] = {0, 0, 1, 1};
        if (mirrored) {
            std::swap(u[0], u[1]), std::swap(u[2], u[3]);
        }
        if (quarter) { // screen x along the picture's v
            const float qu[4] = {0, 0, 1, 1}, qv[4] = {1, 0, 0, 1};
            std::copy(qu, qu + 4, u);
            std::copy(qv, qv + 4, v);
        }
        const eng::Color4B c[4] = {colour, colour, colour, colour};
        addQuad(d, x, y, u, v, corners ? corners : c);
        d.pixels += side * side;
    }
    return d;
}

// n triangles that are no quads: the upper left halves of pictures (of a colour without one).
Draw triangles(const std::string& name, Picture p, eng::Color4B colour, int n) {
    Draw d{name, p, true, eng::BlendMode::Normal, {}, {}, 0};
    for (int i = 0; i < n; ++i) {
        float x = spread(i, kW - kSide), y = spread(i * 31 + 7, kH - kSide);
        int base = static_cast<int>(d.vertices.size());
        d.vertices.push_back({x, y, colour, 0, 0});
        d.vertices.push_back({x + kSide, y, colour, 1, 0});
        d.vertices.push_back({x, y + kSide, colour, 0, 1});
        d.indices.insert(d.indices.end(), {base, base + 1, base + 2});
        d.pixels += kSide * kSide / 2.0;
    }
    return d;
}

std::vector<Draw> draws() {
    using B = eng::BlendMode;
    const eng::Color4B gradient[4] = {
        {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 200}, {255, 255, 255, 128}};
    std::vector<Draw> out;
    out.push_back(quads("alpha copy", Picture::Alpha, B::Normal, kWhite, 200));
    out.push_back(quads("opaque copy", Picture::Opaque, B::Normal, kWhite, 200));
    out.push_back(quads("tinted copy", Picture::Alpha, B::Normal, {255, 160, 96, 255}, 200));
    out.push_back(quads("translucent copy", Picture::Alpha, B::Normal, {255, 255, 255, 128}, 200));
    out.push_back(
        quads("tinted translucent copy", Picture::Alpha, B::Normal, {255, 160, 96, 160}, 200));
    out.push_back(quads("scaled 1.5x, linear", Picture::Alpha, B::Normal, kWhite, 90, 1.5f));
    out.push_back(quads("scaled 1.5x, nearest", Picture::Alpha, B::Normal, kWhite, 90, 1.5f, 0,
                        false, false, false));
    out.push_back(quads("scaled 0.6x, linear", Picture::Alpha, B::Normal, kWhite, 400, 0.6f));
    out.push_back(quads("mirrored copy", Picture::Alpha, B::Normal, kWhite, 200, 1, 0, true));
    out.push_back(
        quads("quarter-turned copy", Picture::Alpha, B::Normal, kWhite, 200, 1, 0, false, true));
    out.push_back(quads("turned 30 degrees", Picture::Alpha, B::Normal, kWhite, 200, 1, 30));
    out.push_back(quads("turned, tinted, translucent", Picture::Alpha, B::Normal,
                        {255, 160, 96, 160}, 200, 1, 30));
    out.push_back(
        quads("turned 30 degrees, additive", Picture::Alpha, B::Additive, kWhite, 200, 1, 30));
    out.push_back(quads("additive copy", Picture::Alpha, B::Additive, kWhite, 200));
    out.push_back(
        quads("additive tinted copy", Picture::Alpha, B::Additive, {255, 160, 96, 200}, 200));
    out.push_back(quads("multiply copy", Picture::Alpha, B::Multiply, kWhite, 200));
    out.push_back(quads("copy without blending", Picture::Alpha, B::None, kWhite, 200));
    out.push_back(quads("opaque fill", Picture::None, B::Normal, {30, 40, 60, 255}, 200));
    Draw dim = quads("translucent fill, whole frame", Picture::None, B::Normal, {0, 0, 0, 120}, 0);
    for (int i = 0; i < 4; ++i) {
        const float x[4] = {0, kW, kW, 0}, y[4] = {0, 0, kH, kH}, u[4] = {}, v[4] = {};
        const eng::Color4B c[4] = {{0, 0, 0, 120}, {0, 0, 0, 120}, {0, 0, 0, 120}, {0, 0, 0, 120}};
        addQuad(dim, x, y, u, v, c);
        dim.pixels += kW * kH;
    }
    out.push_back(std::move(dim));
    out.push_back(quads("additive fill", Picture::None, B::Additive, {60, 30, 10, 255}, 200));
    out.push_back(triangles("triangles, no quads", Picture::Alpha, kWhite, 400));
    out.push_back(
        triangles("triangles, no quads, no picture", Picture::None, {200, 90, 40, 160}, 400));
    out.push_back(quads("quads of several colours", Picture::Alpha, B::Normal, kWhite, 200, 1, 0,
                        false, false, true, gradient));
    out.push_back(quads("turned quads of several colours", Picture::Alpha, B::Normal, kWhite, 200,
                        1, 30, false, false, true, gradient));
    return out;
}

// A device with the two pictures, drawing one kind of draw a frame.
struct Side {
    std::unique_ptr<eng::RenderDevice> device;
    eng::DeviceTexture* opaque = nullptr;
    eng::DeviceTexture* alpha = nullptr;

    explicit Side(benchkit::Device d) : device(benchkit::makeDevice(d, kW, kH)) {
        std::vector<uint8_t> ball = benchkit::ballPixels(kSide, kSide), solid = ball;
        for (size_t i = 0; i < solid.size(); i += 4) {
            solid[i + 3] = 255;
        }
        alpha = device->createTexture(ball.data(), kSide, kSide, true);
        opaque = device->createTexture(solid.data(), kSide, kSide, true);
    }
    void frame(const Draw& d) {
        device->clear({20, 30, 40, 255});
        eng::DeviceTexture* t = d.picture == Picture::None     ? nullptr
                                : d.picture == Picture::Opaque ? opaque
                                                               : alpha;
        if (t) {
            device->setTextureFilter(t, d.linear);
        }
        device->drawGeometry(t, d.vertices.data(), static_cast<int>(d.vertices.size()),
                             d.indices.data(), static_cast<int>(d.indices.size()), d.blend);
        device->present();
    }
    void emptyFrame() {
        device->clear({20, 30, 40, 255});
        device->present();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!eng::sdl::initPlatform(false)) {
        return 1;
    }
    {
        Side soft(benchkit::Device::Soft), sdl(benchkit::Device::Sdl);
        std::vector<Draw> all = draws();
        if (argc > 1) {
            const std::string words = argv[1];
            std::erase_if(all, [&](const Draw& d) {
                return d.name != "alpha copy" && d.name.find(words) == std::string::npos;
            });
        }
        std::vector<benchkit::Side> sides;
        for (Side* s : {&soft, &sdl}) {
            sides.push_back({nullptr, [s] { s->emptyFrame(); }, nullptr});
            for (const Draw& d : all) {
                sides.push_back({nullptr, [s, &d] { s->frame(d); }, nullptr});
            }
        }
        std::vector<double> spf = benchkit::alternate(sides, 5, 0.15);
        const size_t per = all.size() + 1;
        auto ns = [&](size_t side, size_t draw) {
            double empty = spf[side * per];
            return std::max(0.0, spf[side * per + 1 + draw] - empty) * 1e9 / all[draw].pixels;
        };
        std::printf("%-32s %9s %9s %8s %10s\n", "ns per pixel written (median of 5)", "software",
                    "SDL", "sw / SDL", "sw / copy");
        const double copy = ns(0, 0);
        double worst = 0;
        for (size_t i = 0; i < all.size(); ++i) {
            double mine = ns(0, i), theirs = ns(1, i), rel = mine / copy;
            worst = std::max(worst, rel);
            std::printf("%-32s %9.2f %9.2f %8.2f %10.2f%s\n", all[i].name.c_str(), mine, theirs,
                        mine / theirs, rel, rel > 3 ? "  (above 3x the alpha copy)" : "");
        }
        std::printf("slowest draw of the software device: %.2fx its alpha copy %s\n", worst,
                    worst <= 3 ? "(target <= 3: met)" : "(target <= 3: MISSED)");
        double loop = benchkit::plainBlendNsPerPixel();
        std::printf("plain blend loop: %.2f ns per pixel; the software alpha copy is %.2fx it\n",
                    loop, copy / loop);
    }
    eng::sdl::quitPlatform();
    return 0;
}

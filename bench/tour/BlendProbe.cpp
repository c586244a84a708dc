// How each render device rounds and samples single draws: small fixtures drawn on the software
// device, on SDL's software renderer and on the GLES device (EGL), every judged pixel compared
// with the value worked out exactly in real numbers (straight-alpha colours, as the devices'
// contract states: dst = src * srcA + dst * (1 - srcA) and so on).
//
//   bulwark_blend_probe
//
// Prints, per fixture and device, the share of judged pixels within 0 and 2 of 255 of the
// exact value, the largest difference, the mean signed difference (negative: darker than
// exact) and the worst pixel. Pixels on a triangle's edge are not judged (coverage rules
// differ by design); nor are pixel centres that fall within 1/100 texel of a texel's edge.

#include "engine/backend/RenderDevice.h"
#include "engine/backend/gles/EglContext.h"
#include "engine/backend/gles/GlesRenderDevice.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "engine/backend/sdl/SdlRenderDevice.h"
#include "engine/backend/soft/SoftRenderDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using eng::BlendMode;
using eng::Color4B;
using eng::DeviceTexture;
using eng::RenderDevice;
using eng::Vertex;

constexpr int kW = 256, kH = 160;
constexpr int kStrip = 48; // rows of the copy and fill fixtures

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb rgbOf(Color4B c) {
    return {c.r / 255.0, c.g / 255.0, c.b / 255.0};
}

// The picture under every fixture: a different target colour at each pixel.
Color4B background(int x, int y) {
    return {static_cast<uint8_t>(x), static_cast<uint8_t>(255 - x),
            static_cast<uint8_t>((y * 37 + 90) % 256), 255};
}

// The copies' source: alpha rises along x, the colour changes along y.
Color4B stripTexel(int x, int y) {
    return {static_cast<uint8_t>((y * 53 + 250) % 256), static_cast<uint8_t>((y * 97 + 200) % 256),
            static_cast<uint8_t>((y * 31 + 30) % 256), static_cast<uint8_t>(x)};
}

// Opaque texels of distinct colours, for the scaled and turned fixtures.
Color4B patternTexel(int x, int y) {
    return {static_cast<uint8_t>((x * 71 + y * 13) % 256),
            static_cast<uint8_t>((x * 29 + y * 101 + 40) % 256),
            static_cast<uint8_t>((x * 7 + y * 59 + 200) % 256), 255};
}

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;
    Picture(int width, int height, const std::function<Color4B(int, int)>& texel)
        : w(width), h(height), rgba(static_cast<size_t>(width) * height * 4) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                Color4B c = texel(x, y);
                uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
                p[3] = c.a;
            }
        }
    }
};

const Picture& backgroundPicture() {
    static const Picture p(kW, kH, background);
    return p;
}
const Picture& stripPicture() {
    static const Picture p(256, kStrip, stripTexel);
    return p;
}

// A quad from its four corners (top left, top right, bottom right, bottom left) and the
// texture coordinates of the top left and bottom right corners, indexed as the renderer does.
void addQuad(std::vector<Vertex>& v, std::vector<int>& idx, const float (&x)[4],
             const float (&y)[4], float u0, float v0, float u1, float v1, Color4B c) {
    int base = static_cast<int>(v.size());
    const float us[4] = {u0, u1, u1, u0}, vs[4] = {v0, v0, v1, v1};
    for (int k = 0; k < 4; ++k) {
        v.push_back({x[k], y[k], c, us[k], vs[k]});
    }
    for (int k : {0, 1, 2, 0, 2, 3}) {
        idx.push_back(base + k);
    }
}

void drawRect(RenderDevice& d, DeviceTexture* t, float x0, float y0, float x1, float y1, Color4B c,
              BlendMode blend) {
    std::vector<Vertex> v;
    std::vector<int> idx;
    addQuad(v, idx, {x0, x1, x1, x0}, {y0, y0, y1, y1}, 0, 0, 1, 1, c);
    d.drawGeometry(t, v.data(), static_cast<int>(v.size()), idx.data(),
                   static_cast<int>(idx.size()), blend);
}

DeviceTexture* upload(RenderDevice& d, const Picture& p, bool linear) {
    return d.createTexture(p.rgba.data(), p.w, p.h, linear);
}

// The exact colour of each blend, straight colour c with alpha a (0..1) over target t.
Rgb over(Rgb c, double a, Rgb t) {
    return {c.r * a + t.r * (1 - a), c.g * a + t.g * (1 - a), c.b * a + t.b * (1 - a)};
}
Rgb add(Rgb c, double a, Rgb t) {
    return {std::min(1.0, t.r + c.r * a), std::min(1.0, t.g + c.g * a),
            std::min(1.0, t.b + c.b * a)};
}
// The target times the picture where it is opaque, unchanged where it is clear.
Rgb multiply(Rgb c, double a, Rgb t) {
    return {t.r * (c.r * a + 1 - a), t.g * (c.g * a + 1 - a), t.b * (c.b * a + 1 - a)};
}
Rgb tinted(Rgb c, Color4B tint) {
    return {c.r * tint.r / 255.0, c.g * tint.g / 255.0, c.b * tint.b / 255.0};
}

/// A small drawing with its exact result.
struct Fixture {
    std::string name;
    /// Draws onto the background.
    std::function<void(RenderDevice&)> draw;
    /// The exact colour at pixel x, y; false where the pixel is not judged.
    std::function<bool(int x, int y, Rgb& out)> exact;
};

Fixture stripCopy(const std::string& name, Color4B tint, BlendMode blend) {
    return {name,
            [=](RenderDevice& d) {
                DeviceTexture* t = upload(d, stripPicture(), false);
                drawRect(d, t, 0, 0, 256, kStrip, tint, blend);
                d.destroyTexture(t);
            },
            [=](int x, int y, Rgb& out) {
                if (y >= kStrip) {
                    return false;
                }
                Color4B s = stripTexel(x, y);
                Rgb c = tinted(rgbOf(s), tint), t = rgbOf(background(x, y));
                double a = s.a / 255.0 * tint.a / 255.0;
                out = blend == BlendMode::Additive   ? add(c, a, t)
                      : blend == BlendMode::Multiply ? multiply(c, a, t)
                                                     : over(c, a, t);
                return true;
            }};
}

// One-pixel-wide fills, the alpha of column x being x.
Fixture columnFills(const std::string& name, BlendMode blend) {
    const Color4B colour{250, 200, 30, 0};
    return {name,
            [=](RenderDevice& d) {
                std::vector<Vertex> v;
                std::vector<int> idx;
                for (int x = 0; x < 256; ++x) {
                    Color4B c = colour;
                    c.a = static_cast<uint8_t>(x);
                    float x0 = static_cast<float>(x), x1 = x0 + 1;
                    addQuad(v, idx, {x0, x1, x1, x0}, {0, 0, kStrip, kStrip}, 0, 0, 0, 0, c);
                }
                d.drawGeometry(nullptr, v.data(), static_cast<int>(v.size()), idx.data(),
                               static_cast<int>(idx.size()), blend);
            },
            [=](int x, int y, Rgb& out) {
                if (y >= kStrip) {
                    return false;
                }
                Rgb t = rgbOf(background(x, y));
                out = blend == BlendMode::Additive ? add(rgbOf(colour), x / 255.0, t)
                                                   : over(rgbOf(colour), x / 255.0, t);
                return true;
            }};
}

bool nearTexelEdge(double u) {
    double f = u - std::floor(u);
    return f < 0.01 || f > 0.99;
}

// The texel of a w x h pattern at (u, v) texels, clamped; bilinear when linear.
Rgb sample(double u, double v, int w, int h, bool linear) {
    auto at = [&](int x, int y) {
        return rgbOf(patternTexel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1)));
    };
    if (!linear) {
        return at(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v)));
    }
    double fu = u - 0.5, fv = v - 0.5;
    int x = static_cast<int>(std::floor(fu)), y = static_cast<int>(std::floor(fv));
    double ax = fu - x, ay = fv - y;
    Rgb p = at(x, y), q = at(x + 1, y), r = at(x, y + 1), s = at(x + 1, y + 1);
    auto mix = [&](double a, double b, double c, double e) {
        return (a * (1 - ax) + b * ax) * (1 - ay) + (c * (1 - ax) + e * ax) * ay;
    };
    return {mix(p.r, q.r, r.r, s.r), mix(p.g, q.g, r.g, s.g), mix(p.b, q.b, r.b, s.b)};
}

// A tw x th pattern copied upright onto dw x dh pixels at (0, 0).
Fixture scaledCopy(const std::string& name, int tw, int th, int dw, int dh, bool linear) {
    return {name,
            [=](RenderDevice& d) {
                Picture p(tw, th, patternTexel);
                DeviceTexture* t = upload(d, p, linear);
                drawRect(d, t, 0, 0, static_cast<float>(dw), static_cast<float>(dh),
                         {255, 255, 255, 255}, BlendMode::Normal);
                d.destroyTexture(t);
            },
            [=](int x, int y, Rgb& out) {
                if (x >= dw || y >= dh) {
                    return false;
                }
                double u = (x + 0.5) * tw / dw, v = (y + 0.5) * th / dh;
                if (!linear && (nearTexelEdge(u) || nearTexelEdge(v))) {
                    return false;
                }
                out = sample(u, v, tw, th, linear);
                return true;
            }};
}

// A 136 x 20 pattern copied 1:1, linear, its left part only: the quad ends inside a pixel
// (x 0 .. 121.448, u 0 .. 0.893), as a label's does.
Fixture fractionalCopy() {
    return {"1:1 copy ending inside a pixel, linear",
            [](RenderDevice& d) {
                Picture p(136, 20, patternTexel);
                DeviceTexture* t = upload(d, p, true);
                std::vector<Vertex> v;
                std::vector<int> idx;
                const float right = 0.893f * 136;
                addQuad(v, idx, {0, right, right, 0}, {0, 0, 20, 20}, 0, 0, 0.893f, 1,
                        {255, 255, 255, 255});
                d.drawGeometry(t, v.data(), 4, idx.data(), 6, BlendMode::Normal);
                d.destroyTexture(t);
            },
            [](int x, int y, Rgb& out) {
                if (x >= 121 || y >= 20) {
                    return false;
                }
                out = rgbOf(patternTexel(x, y));
                return true;
            }};
}

// A row of texels fading out (alpha 255, 136, then clear black), scaled 1.1x linear: a
// sprite's edge. Exact is the filter of premultiplied colours (filtering straight colours
// mixes in the clear texels' black).
Color4B fringeTexel(int, int y) {
    constexpr uint8_t kAlpha[3] = {255, 136, 0};
    uint8_t a = kAlpha[y % 3];
    return a == 0 ? Color4B{0, 0, 0, 0} : Color4B{216, 66, 58, a};
}

Fixture fringeCopy() {
    constexpr int kTw = 8, kTh = 30, kDw = 8, kDh = 33;
    return {"scaled copy 1.1x, linear, fading edge",
            [](RenderDevice& d) {
                Picture p(kTw, kTh, fringeTexel);
                DeviceTexture* t = upload(d, p, true);
                drawRect(d, t, 0, 0, kDw, kDh, {255, 255, 255, 255}, BlendMode::Normal);
                d.destroyTexture(t);
            },
            [](int x, int y, Rgb& out) {
                if (x >= kDw || y >= kDh) {
                    return false;
                }
                double fv = (y + 0.5) * kTh / kDh - 0.5;
                int row = static_cast<int>(std::floor(fv));
                double w = fv - row;
                double r = 0, g = 0, b = 0, a = 0;
                for (auto [ty, weight] : {std::pair{row, 1 - w}, std::pair{row + 1, w}}) {
                    Color4B c = fringeTexel(0, std::clamp(ty, 0, kTh - 1));
                    double ca = c.a / 255.0 * weight;
                    r += c.r / 255.0 * ca;
                    g += c.g / 255.0 * ca;
                    b += c.b / 255.0 * ca;
                    a += ca;
                }
                Rgb t = rgbOf(background(x, y));
                out = {r + t.r * (1 - a), g + t.g * (1 - a), b + t.b * (1 - a)};
                return true;
            }};
}

// A 17 x 17 pattern at `scale` pixels a texel, turned by `degrees` about (cx, cy).
Fixture turnedCopy(const std::string& name, double degrees, double scale, bool linear) {
    constexpr int kSide = 17;
    constexpr double cx = 128, cy = 80;
    const double a = degrees * std::acos(-1.0) / 180, ca = std::cos(a), sa = std::sin(a);
    const double half = kSide * scale / 2;
    return {name,
            [=](RenderDevice& d) {
                Picture p(kSide, kSide, patternTexel);
                DeviceTexture* t = upload(d, p, linear);
                float x[4], y[4];
                const double lx[4] = {-half, half, half, -half}, ly[4] = {-half, -half, half, half};
                for (int k = 0; k < 4; ++k) {
                    x[k] = static_cast<float>(cx + lx[k] * ca - ly[k] * sa);
                    y[k] = static_cast<float>(cy + lx[k] * sa + ly[k] * ca);
                }
                std::vector<Vertex> v;
                std::vector<int> idx;
                addQuad(v, idx, {x[0], x[1], x[2], x[3]}, {y[0], y[1], y[2], y[3]}, 0, 0, 1, 1,
                        {255, 255, 255, 255});
                d.drawGeometry(t, v.data(), 4, idx.data(), 6, BlendMode::Normal);
                d.destroyTexture(t);
            },
            [=](int x, int y, Rgb& out) {
                double px = x + 0.5 - cx, py = y + 0.5 - cy;
                double lx = px * ca + py * sa, ly = -px * sa + py * ca; // back into the picture
                double u = (lx + half) / scale, v = (ly + half) / scale;
                const double margin = 1.5 / scale; // a pixel and a half inside the edges
                if (u < margin || v < margin || u > kSide - margin || v > kSide - margin) {
                    return false;
                }
                if (!linear && (nearTexelEdge(u) || nearTexelEdge(v))) {
                    return false;
                }
                out = sample(u, v, kSide, kSide, linear);
                return true;
            }};
}

// A quad whose colour runs from black at the left to (255, 128, 64) at the right, opaque.
Fixture gradientQuad() {
    const Color4B left{0, 0, 0, 255}, right{255, 128, 64, 255};
    return {"several-colour quad (gradient)",
            [=](RenderDevice& d) {
                Vertex v[4] = {{0, 0, left, 0, 0},
                               {256, 0, right, 0, 0},
                               {256, kStrip, right, 0, 0},
                               {0, kStrip, left, 0, 0}};
                int idx[6] = {0, 1, 2, 0, 2, 3};
                d.drawGeometry(nullptr, v, 4, idx, 6, BlendMode::Normal);
            },
            [=](int x, int y, Rgb& out) {
                if (y >= kStrip) {
                    return false;
                }
                double f = (x + 0.5) / 256;
                out = {f, f * 128 / 255, f * 64 / 255};
                return true;
            }};
}

struct Stats {
    long judged = 0, exact = 0, within2 = 0;
    int largest = 0;
    double signedSum = 0;
    int worstX = -1, worstY = -1;
    Color4B worstGot{}, worstWanted{};
};

Stats judge(const eng::Image& img, const Fixture& f) {
    Stats s;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            Rgb e;
            if (!f.exact(x, y, e)) {
                continue;
            }
            const uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
            const double want[3] = {e.r * 255, e.g * 255, e.b * 255};
            int d = 0;
            for (int k = 0; k < 3; ++k) {
                double diff = p[k] - want[k];
                s.signedSum += diff / 3;
                d = std::max(d, static_cast<int>(std::lround(std::fabs(diff))));
            }
            ++s.judged;
            s.exact += d == 0;
            s.within2 += d <= 2;
            if (d > s.largest) {
                s.largest = d;
                s.worstX = x;
                s.worstY = y;
                s.worstGot = {p[0], p[1], p[2], 255};
                auto c = [](double v) { return static_cast<uint8_t>(std::lround(v * 255)); };
                s.worstWanted = {c(e.r), c(e.g), c(e.b), 255};
            }
        }
    }
    return s;
}

struct Device {
    const char* name;
    std::unique_ptr<RenderDevice> device;
};

std::vector<Fixture> fixtures() {
    const Color4B white{255, 255, 255, 255}, tint{200, 150, 100, 255}, half{255, 255, 255, 128},
        tintHalf{200, 150, 100, 128};
    return {
        stripCopy("alpha copy", white, BlendMode::Normal),
        stripCopy("tinted copy", tint, BlendMode::Normal),
        stripCopy("translucent copy (opacity 128)", half, BlendMode::Normal),
        stripCopy("tinted translucent copy", tintHalf, BlendMode::Normal),
        stripCopy("additive copy", white, BlendMode::Additive),
        stripCopy("additive tinted translucent copy", tintHalf, BlendMode::Additive),
        stripCopy("multiply copy", white, BlendMode::Multiply),
        columnFills("translucent fill", BlendMode::Normal),
        columnFills("additive fill", BlendMode::Additive),
        scaledCopy("scaled copy 3x, nearest", 16, 12, 48, 36, false),
        scaledCopy("scaled copy 3x, linear", 16, 12, 48, 36, true),
        scaledCopy("scaled copy 2.5x, linear", 16, 12, 40, 30, true),
        scaledCopy("scaled copy 0.6x, linear", 80, 40, 48, 24, true),
        fringeCopy(),
        fractionalCopy(),
        turnedCopy("quarter-turned copy 6x, nearest", 90, 6, false),
        turnedCopy("turned copy 30 deg 6x, nearest", 30, 6, false),
        turnedCopy("turned copy 30 deg 1x, nearest", 30, 1, false),
        turnedCopy("turned copy 30 deg 6x, linear", 30, 6, true),
        gradientQuad(),
    };
}

} // namespace

int main() {
    eng::sdl::installBackends();
    std::vector<Device> devices;
    devices.push_back({"software", std::make_unique<eng::soft::SoftRenderDevice>(kW, kH)});
    devices.push_back({"sdl", eng::sdl::createOffscreenDevice(kW, kH)});
    std::unique_ptr<eng::gles::EglContext> context = eng::gles::EglContext::create(kW, kH);
    if (context) {
        devices.push_back({"gles", eng::gles::GlesRenderDevice::create(kW, kH)});
    }
    std::printf("%-36s %-9s %8s %8s %8s %7s %7s  %s\n", "fixture", "device", "judged", "exact",
                "within 2", "largest", "mean", "worst pixel: got / exact");
    for (const Fixture& f : fixtures()) {
        for (Device& d : devices) {
            if (!d.device) {
                continue;
            }
            DeviceTexture* bg = upload(*d.device, backgroundPicture(), false);
            d.device->clear({0, 0, 0, 255});
            drawRect(*d.device, bg, 0, 0, kW, kH, {255, 255, 255, 255}, BlendMode::None);
            f.draw(*d.device);
            d.device->present();
            eng::Image img;
            d.device->readPixels(img);
            d.device->destroyTexture(bg);
            Stats s = judge(img, f);
            double n = static_cast<double>(std::max(1L, s.judged));
            std::printf("%-36s %-9s %8ld %7.2f%% %7.2f%% %7d %+7.2f", f.name.c_str(), d.name,
                        s.judged, 100.0 * s.exact / n, 100.0 * s.within2 / n, s.largest,
                        s.signedSum / n);
            if (s.worstX >= 0) {
                std::printf("  (%d,%d) %d,%d,%d / %d,%d,%d", s.worstX, s.worstY, s.worstGot.r,
                            s.worstGot.g, s.worstGot.b, s.worstWanted.r, s.worstWanted.g,
                            s.worstWanted.b);
            }
            std::printf("\n");
        }
    }
    return 0;
}

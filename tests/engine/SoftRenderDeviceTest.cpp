/*
 * Draws quads and lone triangles through the software render device and compares single pixels,
 * read back from the target, with colours worked out beforehand. In the table tests each row gives
 * a texture, a shape, a blend mode, a pixel and the colour wanted there; the fixture clears the
 * target, makes the texture, draws, reads back and destroys the texture, so no row sees what an
 * earlier one drew. Other tests check which pixels a shape covers, how many bytes the textures
 * take and what a presenter receives. Pixel (x, y) has its centre at (x + 0.5, y + 0.5), y growing
 * downwards, and many coordinates are chosen for that.
 */
#include "engine/backend/soft/SoftRenderDevice.h"

#include "engine/Image.h"
#include "tests/support/Pixels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace eng;
using bulwark::test::near;

namespace {

constexpr int kW = 120, kH = 80;
// Three different channels, none of them 0 or 255, so that adding, multiplying and covering each
// leave a different colour on it.
constexpr Color4B kGround{40, 80, 120, 255};

// RGBA pixels of a w x h picture whose pixel (x, y) is pick(x, y).
std::vector<uint8_t> pixels(int w, int h, const std::function<Color4B(int, int)>& pick) {
    std::vector<uint8_t> px;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Color4B c = pick(x, y);
            // Rows go in from the top, four bytes a pixel with no padding, so pixel (x, y) starts
            // at byte (y * w + x) * 4.
            px.insert(px.end(), {c.r, c.g, c.b, c.a});
        }
    }
    return px;
}

// One corner of a quad: pixel position and texture coordinates.
struct Corner {
    float x, y, u, v;
};

// A quad from its corners top left, top right, bottom right, bottom left (as drawn on screen),
// in the renderer's index order; `colours` per corner (one colour when a single one is given).
struct Quad {
    std::vector<Vertex> v;
    // Two triangles that share the diagonal from top left to bottom right; a lone triangle
    // replaces this list with three indices.
    std::vector<int> idx{0, 1, 2, 0, 2, 3};
};
Quad quad(const Corner (&c)[4], std::vector<Color4B> colours = {{255, 255, 255, 255}}) {
    Quad q;
    for (int k = 0; k < 4; ++k) {
        // Only a list of exactly four colours is read per corner; with another length the first
        // entry serves all corners, so the list must not be empty.
        q.v.push_back({c[k].x, c[k].y, colours[colours.size() == 4 ? k : 0], c[k].u, c[k].v});
    }
    return q;
}
// An upright quad over pixels x0..x1, y0..y1 showing the whole texture.
Quad rect(float x0, float y0, float x1, float y1, Color4B c = {255, 255, 255, 255}) {
    return quad({{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}}, {c});
}
// The same quad turned by `degrees` clockwise about its centre.
Quad turned(float x0, float y0, float x1, float y1, float degrees,
            Color4B c = {255, 255, 255, 255}) {
    Quad q = rect(x0, y0, x1, y1, c);
    // With y growing downwards a positive angle turns clockwise on screen. The 40..80 by 20..60
    // square turned by 30 degrees has its centre at (60, 40), and its top left corner moves from
    // (40, 20) to about (52.7, 12.7), which uncovers pixel (41, 21).
    float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, a = degrees * 3.14159265f / 180;
    for (Vertex& p : q.v) {
        // Both offsets are taken before p.x is overwritten, since the new y needs the old x as
        // well.
        float dx = p.x - cx, dy = p.y - cy;
        p.x = cx + dx * std::cos(a) - dy * std::sin(a);
        p.y = cy + dx * std::sin(a) + dy * std::cos(a);
    }
    return q;
}

// Weighs source and target by alpha, adding 127 to round to the nearest step. A source of 200 at
// alpha 128 over 80 gives (25600 + 10160 + 127) / 255 = 140.
uint8_t mix(int src, int dst, int alpha) {
    return static_cast<uint8_t>((src * alpha + dst * (255 - alpha) + 127) / 255);
}
// The source colour is not yet multiplied by its alpha, and the target counts as opaque, so the
// result is too. Half green over the ground gives (20, 140, 60, 255).
Color4B over(Color4B src, Color4B dst) {
    return {mix(src.r, dst.r, src.a), mix(src.g, dst.g, src.a), mix(src.b, dst.b, src.a), 255};
}

// Blue stops at 200 so that a tint of 128 gives a plain 100, while adding it to the ground's 120
// still passes 255 and shows the clamping.
constexpr Color4B kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 200, 255};
constexpr Color4B kHalfGreen{0, 200, 0, 128};

// One draw and the one pixel checked after it. The quad member may also hold a lone triangle,
// because draw() passes on the lengths of its vertex and index lists.
struct Case {
    const char* name;
    int texture; // 0: none, 1: opaque blue, 2: half-transparent green, 3: red | green halves,
                 // 4: red over green halves, 5: clear with a red core off its middle
    Quad quad;
    BlendMode blend;
    bool linear;
    float x, y; // where to look
    Color4B want;
};

class SoftRenderDeviceTest : public ::testing::Test {
protected:
    // Makes a new texture on each call, which the caller has to destroy. Number 0 gives null, and
    // a draw with a null texture is filled from the vertex colours alone.
    DeviceTexture* texture(int which, bool linear) {
        switch (which) {
        case 1:
            return make(
                20, 20, [](int, int) { return kBlue; }, linear);
        case 2:
            return make(
                20, 20, [](int, int) { return kHalfGreen; }, linear);
        case 3:
            return make(
                20, 10, [](int x, int) { return x < 10 ? kRed : kGreen; }, linear);
        case 4:
            return make(
                10, 20, [](int, int y) { return y < 10 ? kRed : kGreen; }, linear);
        case 5:
            return make(
                20, 20,
                [](int x, int y) {
                    // The core covers columns 12 to 15 and rows 4 to 7, off the middle on both
                    // axes, so a mirrored or turned draw moves it to pixels the plain draw leaves
                    // clear.
                    return x >= 12 && x < 16 && y >= 4 && y < 8 ? kRed : Color4B{0, 0, 0, 0};
                },
                linear);
        default:
            return nullptr;
        }
    }
    DeviceTexture* make(int w, int h, const std::function<Color4B(int, int)>& pick, bool linear) {
        std::vector<uint8_t> px = pixels(w, h, pick);
        return device.createTexture(px.data(), w, h, linear);
    }
    Color4B draw(const Case& c) {
        // Wipes what the previous row drew; the wanted colours are all worked out over this
        // ground.
        device.clear(kGround);
        DeviceTexture* t = texture(c.texture, c.linear);
        device.drawGeometry(t, c.quad.v.data(), static_cast<int>(c.quad.v.size()),
                            c.quad.idx.data(), static_cast<int>(c.quad.idx.size()), c.blend);
        Image frame;
        // An ASSERT would not compile here, as it returns without a value from a function that
        // must give a colour.
        EXPECT_TRUE(device.readPixels(frame));
        if (t) {
            device.destroyTexture(t);
        }
        // The frame was read before the texture went away, so the pixel can still be looked up
        // here.
        return frame.pixel(static_cast<int>(c.x), static_cast<int>(c.y));
    }
    soft::SoftRenderDevice device{kW, kH};
};

// Every kind of draw the engine makes, against the colour its blend gives.
TEST_F(SoftRenderDeviceTest, EveryDrawGivesTheColourOfItsBlend) {
    // The seam rows stretch 20 texels over 80 pixels. The centre of pixel 39 falls at texel
    // position 39.5 / 4 = 9.875: nearest takes texel 9, which is red, while linear stands 0.375 of
    // the way from the centre of texel 9 to that of texel 10, giving red 255 * 0.625 = 159 and
    // green 255 * 0.375 = 96. In the tinted additive row blue goes 200 * 128 / 255 = 100 by the
    // tint, then about 50 by the alpha, and 120 + 50 = 170.
    const Color4B white{255, 255, 255, 255};
    // clang-format off
    const Case cases[] = {
        {"opaque copy", 1, rect(10, 10, 30, 30), BlendMode::Normal, false, 20, 20, kBlue},
        {"alpha copy", 2, rect(10, 10, 30, 30), BlendMode::Normal, false, 20, 20,
         over(kHalfGreen, kGround)},
        {"tinted copy", 1, rect(10, 10, 30, 30, {128, 255, 128, 255}), BlendMode::Normal, false,
         20, 20, {0, 0, 100, 255}},
        {"translucent copy", 1, rect(10, 10, 30, 30, {255, 255, 255, 128}), BlendMode::Normal,
         false, 20, 20, over({0, 0, 200, 128}, kGround)},
        {"tinted translucent alpha copy", 2, rect(10, 10, 30, 30, {255, 128, 255, 128}),
         BlendMode::Normal, false, 20, 20, over({0, 100, 0, 64}, kGround)},
        {"scaled copy, linear, inside", 3, rect(0, 0, 80, 40), BlendMode::Normal, true, 10, 20,
         kRed},
        {"scaled copy, linear, at the seam", 3, rect(0, 0, 80, 40), BlendMode::Normal, true, 39,
         20, {159, 96, 0, 255}},
        {"scaled copy, nearest, at the seam", 3, rect(0, 0, 80, 40), BlendMode::Normal, false,
         39, 20, kRed},
        {"mirrored copy", 3, quad({{10, 10, 1, 0}, {30, 10, 0, 0}, {30, 20, 0, 1}, {10, 20, 1, 1}}),
         BlendMode::Normal, false, 12, 15, kGreen},
        {"quarter-turned copy", 4,
         quad({{10, 10, 0, 1}, {30, 10, 0, 0}, {30, 20, 1, 0}, {10, 20, 1, 1}}),
         BlendMode::Normal, false, 12, 15, kGreen},
        {"turned quad, middle", 1, turned(40, 20, 80, 60, 30), BlendMode::Normal, false, 60, 40,
         kBlue},
        {"turned quad, a corner it left", 1, turned(40, 20, 80, 60, 30), BlendMode::Normal,
         false, 41, 21, kGround},
        {"turned tinted quad", 1, turned(40, 20, 80, 60, 30, {255, 255, 128, 128}),
         BlendMode::Normal, false, 60, 40, over({0, 0, 100, 128}, kGround)},
        {"turned faded quad", 1, turned(40, 20, 80, 60, 30, {255, 255, 255, 128}),
         BlendMode::Normal, false, 60, 40, over({0, 0, 200, 128}, kGround)},
        {"additive copy", 1, rect(10, 10, 30, 30), BlendMode::Additive, false, 20, 20,
         {40, 80, 255, 255}},
        {"turned additive quad", 2, turned(40, 20, 80, 60, 30), BlendMode::Additive, false, 60,
         40, {40, 180, 120, 255}},
        {"turned additive tinted quad", 1, turned(40, 20, 80, 60, 30, {255, 255, 128, 128}),
         BlendMode::Additive, false, 60, 40, {40, 80, 170, 255}},
        {"opaque fill", 0, rect(10, 10, 30, 30, {10, 20, 30, 255}), BlendMode::Normal, false, 20,
         20, {10, 20, 30, 255}},
        {"translucent fill, whole target", 0, rect(0, 0, kW, kH, {0, 0, 0, 120}),
         BlendMode::Normal, false, 100, 70, over({0, 0, 0, 120}, kGround)},
        {"additive fill", 0, rect(10, 10, 30, 30, {100, 100, 100, 255}), BlendMode::Additive,
         false, 20, 20, {140, 180, 220, 255}},
        {"multiply fill", 0, rect(10, 10, 30, 30, {128, 255, 0, 255}), BlendMode::Multiply,
         false, 20, 20, {20, 80, 0, 255}},
        {"fill without blending", 0, rect(10, 10, 30, 30, {10, 20, 30, 0}), BlendMode::None,
         false, 20, 20, {10, 20, 30, 255}},
        {"corners of several colours", 0,
         quad({{0, 0, 0, 0}, {100, 0, 1, 0}, {100, 10, 1, 1}, {0, 10, 0, 1}},
              {{0, 0, 0, 255}, white, white, {0, 0, 0, 255}}),
         BlendMode::Normal, false, 50, 5, {128, 128, 128, 255}},
    };
    // clang-format on
    for (const Case& c : cases) {
        Color4B got = draw(c);
        // The tolerance of 2 leaves room for a tint, an alpha and a blend that each round on their
        // own.
        EXPECT_TRUE(near(got, c.want, 2)) << c.name << ": " << got << ", want " << c.want;
    }
}

// A picture mostly clear lands where it belongs however it is drawn: only its visible part is
// drawn, and that part keeps its place (plain, mirrored, scaled, quarter-turned).
TEST_F(SoftRenderDeviceTest, ClearMarginsOfAPictureLeaveItsVisiblePartInPlace) {
    // Here u runs from 1 to 0 across the quad, so the core's columns 12 to 15 land on pixels 14 to
    // 17 instead of 22 to 25.
    const Quad mirrored = quad({{10, 10, 1, 0}, {30, 10, 0, 0}, {30, 30, 0, 1}, {10, 30, 1, 1}});
    // The texture turned clockwise: v falls from left to right and u grows downwards. Rows 4 to 7
    // become pixel columns 22 to 25, and columns 12 to 15 become pixel rows 22 to 25.
    const Quad quarter = quad({{10, 10, 0, 1}, {30, 10, 0, 0}, {30, 30, 1, 0}, {10, 30, 1, 1}});
    // clang-format off
    const Case cases[] = {
        {"plain, the core", 5, rect(10, 10, 30, 30), BlendMode::Normal, false, 23, 15, kRed},
        {"plain, beside it", 5, rect(10, 10, 30, 30), BlendMode::Normal, false, 18, 15, kGround},
        {"mirrored, the core", 5, mirrored, BlendMode::Normal, false, 15, 15, kRed},
        {"mirrored, where it was", 5, mirrored, BlendMode::Normal, false, 23, 15, kGround},
        {"scaled, the core", 5, rect(0, 0, 40, 40), BlendMode::Normal, true, 28, 12, kRed},
        {"scaled, beside it", 5, rect(0, 0, 40, 40), BlendMode::Normal, true, 20, 12, kGround},
        {"quarter-turned, the core", 5, quarter, BlendMode::Normal, false, 23, 23, kRed},
        {"quarter-turned, beside it", 5, quarter, BlendMode::Normal, false, 23, 15, kGround},
    };
    // clang-format on
    for (const Case& c : cases) {
        Color4B got = draw(c);
        EXPECT_TRUE(near(got, c.want, 2)) << c.name << ": " << got << ", want " << c.want;
    }
}

// A triangle that is no part of a quad covers the pixels whose centres it holds; a centre on
// its edge is the triangle's on a top or left edge only (two triangles sharing an edge draw
// it once).
TEST_F(SoftRenderDeviceTest, ALoneTriangleCoversThePixelCentresInsideIt) {
    DeviceTexture* t = texture(1, false);
    const Color4B white{255, 255, 255, 255};
    // The corners sit on pixel centres, so the edges run exactly through centres and the edge rule
    // decides them. The long edge is the line x + y = 61, which the centre (30.5, 30.5) of pixel
    // (30, 30) meets.
    const Vertex v[3] = {
        {10.5f, 10.5f, white, 0, 0}, {50.5f, 10.5f, white, 1, 0}, {10.5f, 50.5f, white, 0, 1}};
    const int idx[3] = {0, 1, 2};
    device.clear(kGround);
    device.drawGeometry(t, v, 3, idx, 3, BlendMode::Normal);
    Image frame;
    ASSERT_TRUE(device.readPixels(frame));
    struct Look {
        int x, y;
        bool inside;
        const char* what;
    };
    const Look looks[] = {
        {20, 20, true, "inside"},
        {10, 30, true, "a centre on the left edge"},
        {30, 10, true, "a centre on the top edge"},
        {30, 30, false, "a centre on the long edge, at the bottom right"},
        {9, 30, false, "left of the left edge"},
        {40, 40, false, "beyond the long edge"},
    };
    for (const Look& l : looks) {
        // Opaque blue replaces the ground outright, so a tolerance of 0 works and a partly covered
        // edge pixel would fail.
        EXPECT_TRUE(near(frame.pixel(l.x, l.y), l.inside ? kBlue : kGround, 0))
            << l.what << ": " << frame.pixel(l.x, l.y);
    }
}

// A triangle that is no part of a quad blends by its mode whether it has one colour, corners of
// several colours or a picture (each is drawn span by span onto the target).
TEST_F(SoftRenderDeviceTest, ALoneTriangleBlendsByItsMode) {
    // The two colours differ by one step per channel: enough to make the corners unequal, too
    // little to move the result past the tolerance, so both kinds of triangle share their wanted
    // values. Over the ground, red is (200 * 128 + 40 * 127) / 255 = 120. Multiplying fades with
    // alpha: the factor is (200 * 128 + 255 * 127) / 255 = 227, and 40 * 227 / 255 = 36.
    const Color4B half{200, 100, 50, 128}, halfToo{201, 101, 51, 128}, white{255, 255, 255, 255};
    // The second colour goes to the bottom left corner only; passing the same colour twice gives a
    // triangle of one colour.
    auto triangle = [](Color4B a, Color4B b) {
        return Quad{{{10.5f, 10.5f, a, 0, 0}, {50.5f, 10.5f, a, 1, 0}, {10.5f, 50.5f, b, 0, 1}},
                    {0, 1, 2}};
    };
    const Quad solid = triangle(half, half), shaded = triangle(half, halfToo);
    const Quad picture = triangle(white, white);
    // clang-format off
    const Case cases[] = {
        {"one colour, over", 0, solid, BlendMode::Normal, false, 20, 20, {120, 90, 85, 255}},
        {"one colour, added", 0, solid, BlendMode::Additive, false, 20, 20, {140, 130, 145, 255}},
        {"one colour, multiplied", 0, solid, BlendMode::Multiply, false, 20, 20, {36, 56, 72, 255}},
        {"one colour, replacing", 0, solid, BlendMode::None, false, 20, 20, {100, 50, 25, 255}},
        {"corner colours, over", 0, shaded, BlendMode::Normal, false, 20, 20, {120, 90, 85, 255}},
        {"corner colours, added", 0, shaded, BlendMode::Additive, false, 20, 20,
         {140, 130, 145, 255}},
        {"corner colours, multiplied", 0, shaded, BlendMode::Multiply, false, 20, 20,
         {36, 56, 72, 255}},
        {"corner colours, replacing", 0, shaded, BlendMode::None, false, 20, 20, {100, 50, 25, 255}},
        {"a picture, over", 1, picture, BlendMode::Normal, false, 20, 20, kBlue},
        {"a picture, added", 1, picture, BlendMode::Additive, false, 20, 20, {40, 80, 255, 255}},
        {"a picture, multiplied", 1, picture, BlendMode::Multiply, false, 20, 20, {0, 0, 94, 255}},
        {"a picture, replacing", 1, picture, BlendMode::None, false, 20, 20, kBlue},
    };
    // clang-format on
    for (const Case& c : cases) {
        Color4B got = draw(c);
        EXPECT_TRUE(near(got, c.want, 2)) << c.name << ": " << got << ", want " << c.want;
    }
}

// Without blending a draw replaces the pixels it covers and no others: a turned picture or a
// triangle leaves the rest of the box around it as it was.
TEST_F(SoftRenderDeviceTest, DrawsWithoutBlendingLeaveThePixelsBesideThemAlone) {
    const Color4B white{255, 255, 255, 255}, grey{128, 128, 128, 255};
    const Vertex one[3] = {
        {10.5f, 10.5f, white, 0, 0}, {50.5f, 10.5f, white, 1, 0}, {10.5f, 50.5f, white, 0, 1}};
    const Vertex shaded[3] = {
        {10.5f, 10.5f, white, 0, 0}, {50.5f, 10.5f, grey, 1, 0}, {10.5f, 50.5f, grey, 0, 1}};
    const int idx[3] = {0, 1, 2};
    // Kept in a named variable because the table below holds pointers into its vectors until the
    // loop ends.
    const Quad turnedQuad = turned(40, 20, 80, 60, 30);
    struct Draw {
        const char* name;
        int texture;
        const Vertex* v;
        int nv;
        const int* idx;
        int ni;
        // The pixel beside lies within the shape's bounding box but outside the shape. For the
        // triangles (40, 40) is past the long edge, as 40.5 + 40.5 = 81 exceeds 61; for the turned
        // picture (41, 21) is where the upright square had its corner.
        int insideX, insideY, besideX, besideY;
    };
    const Draw draws[] = {
        {"a triangle of one colour", 0, one, 3, idx, 3, 20, 20, 40, 40},
        {"a picture's triangle", 1, one, 3, idx, 3, 20, 20, 40, 40},
        {"a triangle of several colours", 0, shaded, 3, idx, 3, 20, 20, 40, 40},
        {"a turned picture", 1, turnedQuad.v.data(), 4, turnedQuad.idx.data(), 6, 60, 40, 41, 21},
    };
    for (const Draw& d : draws) {
        device.clear(kGround);
        DeviceTexture* t = texture(d.texture, false);
        device.drawGeometry(t, d.v, d.nv, d.idx, d.ni, BlendMode::None);
        Image frame;
        ASSERT_TRUE(device.readPixels(frame));
        // What was drawn here is not compared, only that the ground is gone; the pixel beside must
        // still match it exactly.
        EXPECT_FALSE(near(frame.pixel(d.insideX, d.insideY), kGround, 0)) << d.name;
        EXPECT_TRUE(near(frame.pixel(d.besideX, d.besideY), kGround, 0))
            << d.name << ": " << frame.pixel(d.besideX, d.besideY);
        if (t) {
            device.destroyTexture(t);
        }
    }
}

// Mirrored and turned pictures are sampled from the one copy the device holds.
TEST_F(SoftRenderDeviceTest, TexturesAreHeldOnceWhateverWayTheyAreDrawn) {
    DeviceTexture* t = texture(3, true);
    // Width times height times four bytes, 800 in all. The fixture makes a new device for each
    // test, so no other texture adds to the count.
    const size_t once = 20 * 10 * 4;
    EXPECT_EQ(device.textureBytes(), once);
    for (const Quad& q : {quad({{10, 10, 1, 0}, {30, 10, 0, 0}, {30, 20, 0, 1}, {10, 20, 1, 1}}),
                          quad({{10, 10, 0, 1}, {30, 10, 0, 0}, {30, 20, 1, 0}, {10, 20, 1, 1}}),
                          turned(40, 20, 80, 60, 30), rect(0, 0, 80, 40)}) {
        device.drawGeometry(t, q.v.data(), 4, q.idx.data(), 6, BlendMode::Normal);
        // Checked after each draw, so a mirrored, turned or scaled copy kept by the device would
        // show up at the draw that made it.
        EXPECT_EQ(device.textureBytes(), once);
    }
    device.destroyTexture(t);
    EXPECT_EQ(device.textureBytes(), 0u);
}

// A window hands the device its new size; the frame handed on has it.
TEST_F(SoftRenderDeviceTest, PresentHandsTheFrameAtItsSizeToThePresenter) {
    std::vector<soft::Frame> shown;
    device.setPresenter([&](const soft::Frame& f) { shown.push_back(f); });
    // Resizing comes before the clear, so that the clear fills the target at its new size.
    device.resize(64, 32);
    device.clear({1, 2, 3, 255});
    device.present();
    // Stops the test here unless exactly one frame came, since the lines below read the first one.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].width, 64);
    EXPECT_EQ(shown[0].height, 32);
    // Bytes from one row to the next: 256, four per pixel with no padding.
    EXPECT_EQ(shown[0].stride, 64 * 4);
    EXPECT_EQ(device.outputWidth(), 64);
    Image frame;
    ASSERT_TRUE(device.readPixels(frame));
    EXPECT_EQ(frame.width, 64);
    // The last pixel of the new size, which shows that the clear reached the far corner.
    EXPECT_TRUE(near(frame.pixel(63, 31), {1, 2, 3, 255}, 0));
}

} // namespace

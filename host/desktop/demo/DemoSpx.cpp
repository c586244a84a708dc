// An SPX animation made at run time with the writer: a walking figure, unmirrored on the
// left and mirrored (sprite-level transform 2) on the right, with its collide rectangles
// shown as they map into the cell.
#include "engine/Clock.h"
#include "engine/Node.h"
#include "engine/Renderer.h"
#include "engine/Texture2D.h"
#include "host/desktop/demo/Demo.h"
#include "io/GE_Time.h"
#include "spx/SPX_Data.h"
#include "spx/SPX_Result.h"
#include "spx/SPX_Sprite.h"
#include "spx/SPX_Writer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kTexSize = 64;

// Pixels of the figure's parts: body (0,0)-(24,34) with the head on top, leg (32,0)-(38,20),
// arm (40,0)-(44,16).
std::vector<uint8_t> figurePixels() {
    std::vector<uint8_t> px(kTexSize * kTexSize * 4, 0);
    auto put = [&](int x, int y, uint32_t rgb) {
        uint8_t* p = &px[static_cast<size_t>((y * kTexSize + x) * 4)];
        p[0] = static_cast<uint8_t>(rgb >> 16);
        p[1] = static_cast<uint8_t>(rgb >> 8);
        p[2] = static_cast<uint8_t>(rgb);
        p[3] = 255;
    };
    for (int y = 0; y < 34; ++y) {
        for (int x = 0; x < 24; ++x) {
            int dx = x - 12, dy = y - 7;
            if (y < 14 && dx * dx + dy * dy <= 36) {
                put(x, y, x > 13 && y == 6 ? 0x202020 : 0xf0c8a0); // head, an eye facing right
            } else if (y >= 14 && x >= 4 && x < 20) {
                put(x, y, y < 30 ? 0x3a7a3a : 0x2a4a2a); // jacket and belt
            }
        }
    }
    for (int y = 0; y < 20; ++y) {
        for (int x = 32; x < 38; ++x) {
            put(x, y, y < 16 ? 0x4a68b0 : 0x201810); // trousers, boot
        }
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 40; x < 44; ++x) {
            put(x, y, y < 13 ? 0x3a7a3a : 0xf0c8a0);
        }
    }
    return px;
}

// Four walk frames; the figure stands on its origin (file y runs down, so it spans -52..0).
SPX_Data* walkAnimation() {
    SPX_Writer w;
    w.AddBitmap(0);
    int set = w.AddTileSet(0);
    int body = w.AddTile(set, 0, 0, 24, 34);
    int leg = w.AddTile(set, 32, 0, 38, 20);
    int arm = w.AddTile(set, 40, 0, 44, 16);
    int walk = w.AddAction("walk", true);
    const int swing[4] = {-4, 0, 4, 0};
    for (int f = 0; f < 4; ++f) {
        int frame = w.AddFrame(-12, -52, 12, 0);
        w.AddElement(frame, set, leg, 0, -7 + swing[f], -20);
        w.AddElement(frame, set, leg, 2, 1 - swing[f], -20);
        w.AddElement(frame, set, body, 0, -12, -52);
        w.AddElement(frame, set, arm, 0, -2 - swing[f] / 2, -36);
        w.AddCollide(frame, -7, -52, 7, -40); // head
        w.AddCollide(frame, -8, -38, 8, 0);   // body and legs
        w.AddItem(walk, frame, 140);
    }
    std::vector<uint8_t> bytes = w.Build();
    auto* data = new SPX_Data();
    if (data->ReadFromMemory(bytes.data(), static_cast<int>(bytes.size()), "demo-walk") != SPX_OK) {
        data->release();
        return nullptr;
    }
    return data;
}

uint32_t engineClock() {
    return eng::Clock::wallMillis();
}

// Draws the sprites' collide rectangles in the parent's space (this node is their sibling).
class CollideOverlay : public eng::Node {
public:
    void watch(SPX_Sprite* sprite) { sprites_.push_back(sprite); }
    void draw(eng::Renderer& renderer) override {
        for (SPX_Sprite* s : sprites_) {
            for (int i = 0; i < s->GetFrameCollideCount(); ++i) {
                renderer.drawSolidRect(
                    s->GetFrameCollideFromIndex(i),
                    eng::Color4B{255, 90, 90, i == 0 ? uint8_t{90} : uint8_t{50}});
            }
        }
    }

private:
    std::vector<SPX_Sprite*> sprites_; // siblings, owned by the cell
};

} // namespace

void buildSpxDemo(eng::Node* cell, const eng::Size& size) {
    // Animations read the engine clock, so headless runs step them deterministically.
    GE_SetTimeSource(engineClock);
    std::vector<uint8_t> pixels = figurePixels();
    eng::Texture2D* texture = eng::Texture2D::createWithPixels(pixels.data(), kTexSize, kTexSize,
                                                               eng::Texture2D::Filter::Nearest);
    SPX_Data* data = walkAnimation();
    if (texture == nullptr || data == nullptr) {
        if (data != nullptr) {
            data->release();
        }
        return;
    }
    texture->retain(); // the factory's reference belongs to the autorelease pool
    data->GetBitmaps()[0].texture =
        std::shared_ptr<eng::Texture2D>(texture, [](eng::Texture2D* t) { t->release(); });

    // The figure is 52 pixels tall; fit it into the cell.
    const float scale = std::min(3.0f, size.height * 0.75f / 52);
    auto* overlay = eng::createAutoreleased<CollideOverlay>();
    for (int side = 0; side < 2; ++side) {
        auto* sprite = new SPX_Sprite();
        if (sprite->InitSprite(data)) {
            sprite->setAnchorPoint(eng::Vec2(0, 0));
            sprite->setScale(scale);
            sprite->setPosition(size.width * (side == 0 ? 0.3f : 0.7f), size.height * 0.1f);
            sprite->SetTransform(side == 0 ? 0 : 2);
            cell->addChild(sprite);
            overlay->watch(sprite);
        }
        sprite->release();
    }
    data->release();
    cell->addChild(overlay, 1);
}

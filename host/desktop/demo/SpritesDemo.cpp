// Moving sprites: balls bouncing inside the cell, stepped by a per-frame update.
#include "engine/Node.h"
#include "engine/Sprite.h"
#include "host/desktop/demo/Demo.h"

#include <vector>

namespace {
class Bouncer : public eng::Node {
public:
    bool init(eng::Size size) {
        size_ = size;
        const unsigned colors[] = {0xe04040, 0x40c040, 0x4080e0, 0xe0c040, 0xc040c0};
        for (int i = 0; i < 10; ++i) {
            auto* s = eng::Sprite::createWithTexture(demoBallTexture(24, colors[i % 5]));
            s->setPosition(size.width * (0.1f + 0.08f * i), size.height * (0.15f + 0.07f * i));
            addChild(s);
            balls_.push_back({s, {40.0f + 9.0f * i, 70.0f - 11.0f * i}});
        }
        scheduleUpdate();
        return true;
    }
    void update(float dt) override {
        for (Ball& b : balls_) {
            eng::Vec2 p = b.sprite->getPosition() + b.velocity * dt;
            // Bounce off the cell's walls (turn only when heading out, so a ball never sticks).
            if ((p.x < 12 && b.velocity.x < 0) || (p.x > size_.width - 12 && b.velocity.x > 0)) {
                b.velocity.x = -b.velocity.x;
            }
            if ((p.y < 12 && b.velocity.y < 0) || (p.y > size_.height - 12 && b.velocity.y > 0)) {
                b.velocity.y = -b.velocity.y;
            }
            b.sprite->setPosition(p);
        }
    }

private:
    struct Ball {
        eng::Sprite* sprite; // a child
        eng::Vec2 velocity;  // points per second
    };
    eng::Size size_;
    std::vector<Ball> balls_;
};
} // namespace

void buildSpritesDemo(eng::Node* cell, const eng::Size& size) {
    cell->addChild(eng::createAutoreleased<Bouncer>(size));
}

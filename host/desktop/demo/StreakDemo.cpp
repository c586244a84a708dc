// A motion streak following a ball that runs along a figure of eight.
#include "engine/MotionStreak.h"
#include "engine/Sprite.h"
#include "host/desktop/demo/Demo.h"

#include <cmath>

namespace {

class Runner : public eng::Node {
public:
    static Runner* create(const eng::Size& size) {
        auto* r = new Runner();
        if (!r->initWithSize(size)) {
            delete r;
            return nullptr;
        }
        r->autorelease();
        return r;
    }
    bool initWithSize(const eng::Size& size) {
        if (!eng::Node::init()) {
            return false;
        }
        size_ = size;
        streak_ = eng::MotionStreak::create(1.0f, 2, 10, {90, 200, 255},
                                            static_cast<eng::Texture2D*>(nullptr));
        ball_ = eng::Sprite::createWithTexture(demoBallTexture(18, 0x60c0ff));
        addChild(streak_);
        addChild(ball_);
        // Start part-way round so that a first frame already shows a trail.
        t_ = 1.0f;
        for (int i = 0; i < 30; ++i) {
            update(1.0f / 60);
        }
        scheduleUpdate();
        return true;
    }
    void update(float dt) override {
        t_ += dt;
        eng::Vec2 p(size_.width / 2 + size_.width * 0.36f * std::sin(t_ * 1.6f),
                    size_.height / 2 + size_.height * 0.3f * std::sin(t_ * 3.2f));
        streak_->setPosition(p);
        ball_->setPosition(p);
        if (!streak_->isRunning()) {
            streak_->update(dt); // before the scene runs, build the first trail by hand
        }
    }

private:
    Runner() = default;
    eng::Size size_;
    eng::MotionStreak* streak_ = nullptr; // children
    eng::Sprite* ball_ = nullptr;
    float t_ = 0;
};

} // namespace

void buildStreakDemo(eng::Node* cell, const eng::Size& size) {
    if (Runner* r = Runner::create(size)) {
        cell->addChild(r);
    }
}

// An action sequence: move, scale, rotate, a Bézier hop and a call-back, forever.
#include "engine/Sprite.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "host/desktop/demo/Demo.h"

#include <memory>

void buildActionsDemo(eng::Node* cell, const eng::Size& size) {
    auto* s = eng::Sprite::createWithTexture(demoArrowTexture(40, 0xf0d040));
    s->setPosition(40, 60);
    cell->addChild(s);
    // The callback's copy of the shared pointer keeps the counter alive after this function
    // returns.
    auto turn = std::make_shared<int>(0);
    auto* recolor = eng::CallFunc::create([turn](eng::Node* sender) {
        const eng::Color3B colors[] = {{255, 255, 255}, {255, 120, 120}, {120, 255, 120}};
        // The increment comes before the modulo, so the rounds use colours 1, 2, 0, 1 and so on.
        sender->setColor(colors[++*turn % 3]);
    });
    // The last curve ends at the starting point (40, 60) and the scale returns to 1, so rounds
    // join without a jump; only the half turn carries over.
    s->runAction(eng::RepeatForever::create(eng::Sequence::create({
        eng::EaseOut::create(eng::MoveTo::create(0.8f, {size.width - 40, 60}), 2.0f),
        eng::ScaleTo::create(0.4f, 1.5f),
        eng::RotateBy::create(0.6f, 180),
        eng::ScaleTo::create(0.4f, 1.0f),
        eng::BezierTo::create(
            1.0f, {{size.width - 40, size.height - 20}, {40, size.height - 20}, {40, 60}}),
        recolor,
        eng::DelayTime::create(0.3f),
    })));
}

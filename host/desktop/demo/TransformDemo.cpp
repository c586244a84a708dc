// Nested transforms: a spinning parent with scaled, flipped and counter-rotating children.
#include "engine/Sprite.h"
#include "engine/actions/Interval.h"
#include "host/desktop/demo/Demo.h"

// Builds a spinning hub sprite with four arms that inherit its rotation while turning the other
// way at twice the rate: 90 - 180 = -90 degrees a second, seen from the cell.
void buildTransformDemo(eng::Node* cell, const eng::Size& size) {
    auto* hub = eng::Sprite::createWithTexture(demoArrowTexture(40, 0x40c0f0));
    hub->setPosition(size.width / 2, size.height / 2);
    hub->runAction(eng::RepeatForever::create(eng::RotateBy::create(4.0f, 360)));
    cell->addChild(hub);
    for (int i = 0; i < 4; ++i) {
        auto* arm = eng::Sprite::createWithTexture(demoArrowTexture(32, 0xf06060 + 0x3000 * i));
        // Each point lies 50 units from (20, 20), one on each side.
        eng::Vec2 offsets[] = {{70, 20}, {-30, 20}, {20, 70}, {20, -30}};
        arm->setPosition(offsets[i]);
        arm->setScale(i % 2 ? 0.6f : 0.9f, 0.9f);
        arm->setFlipX(i == 1);
        arm->setFlipY(i == 3);
        arm->setZOrder(i == 0 ? -1 : i);
        arm->runAction(eng::RepeatForever::create(eng::RotateBy::create(2.0f, -360)));
        hub->addChild(arm);
    }
}

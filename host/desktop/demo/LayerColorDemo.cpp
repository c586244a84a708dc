// A coloured layer that pulses its opacity, with additive glows on top.
#include "engine/LayerColor.h"
#include "engine/Sprite.h"
#include "engine/actions/Interval.h"
#include "host/desktop/demo/Demo.h"

void buildLayerColorDemo(eng::Node* cell, const eng::Size& size) {
    auto* layer = eng::LayerColor::create({40, 90, 200, 255}, size.width - 20, size.height / 2);
    layer->setPosition(10, 10);
    // One cycle lasts two seconds and ends at 255, the opacity the layer starts with, so it
    // repeats without a jump.
    layer->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::FadeTo::create(1.0f, 80), eng::FadeTo::create(1.0f, 255)})));
    cell->addChild(layer);

    auto* band = eng::LayerColor::create({230, 120, 30, 200}, size.width - 60, 30);
    band->setPosition(30, size.height / 2 + 30);
    cell->addChild(band);

    // All three ask for the same size and colour, so they share one cached texture. They are
    // centred on the band, which is 30 high and starts at +30, hence +45; order 1 keeps them above
    // it.
    for (int i = 0; i < 3; ++i) {
        auto* glow = eng::Sprite::createWithTexture(demoBallTexture(48, 0x80ff80));
        glow->setBlendMode(eng::BlendMode::Additive);
        glow->setPosition(50.0f + 50.0f * i, size.height / 2 + 45);
        cell->addChild(glow, 1);
    }
}

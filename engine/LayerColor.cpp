/*
 * Draws one solid rectangle the size of the node, with colour, opacity and size kept as ordinary
 * node properties that draw() reads afresh.
 */
#include "engine/LayerColor.h"

#include "engine/Director.h"
#include "engine/Renderer.h"

namespace eng {

LayerColor* LayerColor::create(const Color4B& color) {
    Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    auto* layer = new LayerColor();
    if (!layer->initWithColor(color, width, height)) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LayerColor::init() {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor({0, 0, 0, 0}, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // Named explicitly: a virtual init() call would land in LayerColor::init(), which calls this
    // method again without end.
    if (!Layer::init()) {
        return false;
    }
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    setContentSize({width, height});
    return true;
}

void LayerColor::changeWidth(float w) {
    setContentSize({w, getContentSize().height});
}

void LayerColor::changeHeight(float h) {
    setContentSize({getContentSize().width, h});
}

void LayerColor::draw(Renderer& renderer) {
    const Color3B& c = getDisplayedColor();
    uint8_t a = getDisplayedOpacity();
    // A rectangle of alpha 0 is skipped when blended, but with BlendMode::None it would still
    // replace what lies behind it, so it is drawn.
    if (a == 0 && blend_ != BlendMode::None) {
        return;
    }
    const Size& s = getContentSize();
    renderer.drawSolidRect({0, 0, s.width, s.height}, {c.r, c.g, c.b, a}, blend_);
}

} // namespace eng

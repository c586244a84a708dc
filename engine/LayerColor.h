#pragma once

#include "engine/Layer.h"

namespace eng {

/// A layer filled with one colour (opacity from the colour's alpha).
class LayerColor : public Layer {
public:
    /// Prefer create(); public so that createAutoreleased<T>() can build it.
    LayerColor() = default;
    /// A full-screen layer of the colour (autoreleased).
    static LayerColor* create(const Color4B& color);
    /// A layer of the colour and size (autoreleased).
    static LayerColor* create(const Color4B& color, float width, float height);
    bool init() override;
    /// Set-up behind create (for subclasses).
    bool initWithColor(const Color4B& color, float width, float height);

    /// Changes the blend mode (normal by default).
    void setBlendMode(BlendMode blend) { blend_ = blend; }
    BlendMode getBlendMode() const { return blend_; }
    /// Changes one side of the filled rectangle.
    void changeWidth(float w);
    void changeHeight(float h);

    void draw(Renderer& renderer) override;

private:
    BlendMode blend_ = BlendMode::Normal;
};

} // namespace eng

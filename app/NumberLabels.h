#pragma once
// Number and text labels put on a layer and found again by their tags. The labels carry no
// state of their own: each is a child of the layer it was drawn on.

#include "engine/Geometry.h"

#include <string>

namespace eng {
class Node;
} // namespace eng

/// Adds to layer a bitmap-font label ("arial-unicode-26.fnt") showing value ("%d"), anchor
/// top left at pos, scaled, at z 1 with the tag.
void drawNum(eng::Node* layer, int value, float scale, const eng::Vec2& pos, int tag);
/// The same in "futura-48.fnt" at z 10 (the HUD's numbers).
void drawNumS(eng::Node* layer, int value, float scale, const eng::Vec2& pos, int tag);
/// Shows value on the drawNum/drawNumS label of layer with that tag; nothing changes when
/// layer has no such label.
void setNumTag(eng::Node* layer, int value, int tag);
/// Adds to layer, at z 1 without tag, a left-aligned system-font ("Arial") text centred on pos
/// that wraps at width and is as high as its lines need.
void drawString(eng::Node* layer, std::string text, const eng::Vec2& pos, int fontSize, int width);

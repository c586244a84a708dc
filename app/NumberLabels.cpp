/*
 * Creates number and text labels as children of a given layer and later finds the number labels
 * again by tag. Both number functions share addNumberLabel and differ in font and z order. A null
 * layer or a label that cannot be made leaves the layer unchanged.
 */
#include "app/NumberLabels.h"

#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "io/GE_Text.h"

#include <cstdio>

namespace {

constexpr const char* kNumFont = "arial-unicode-26.fnt";
constexpr const char* kNumSFont = "futura-48.fnt";
constexpr int kNumZ = 1;
constexpr int kNumSZ = 10;
constexpr int kStringZ = 1;
// The nominal height of drawString's text box; the label grows to its lines.
constexpr float kStringBoxHeight = 0.1f;

std::string formatNumber(int value) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

void addNumberLabel(eng::Node* layer, const char* font, int z, int value, float scale,
                    const eng::Vec2& pos, int tag) {
    if (layer == nullptr) {
        return;
    }
    eng::LabelBMFont* label = eng::LabelBMFont::create(formatNumber(value), font);
    if (label == nullptr) {
        return;
    }
    // Anchor (0, 1) pins the top left corner, so a number that gains digits grows to the right.
    label->setAnchorPoint(eng::Vec2(0, 1));
    label->setPosition(pos);
    label->setScale(scale);
    layer->addChild(label, z, tag);
}

} // namespace

void drawNum(eng::Node* layer, int value, float scale, const eng::Vec2& pos, int tag) {
    addNumberLabel(layer, kNumFont, kNumZ, value, scale, pos, tag);
}

void drawNumS(eng::Node* layer, int value, float scale, const eng::Vec2& pos, int tag) {
    addNumberLabel(layer, kNumSFont, kNumSZ, value, scale, pos, tag);
}

void setNumTag(eng::Node* layer, int value, int tag) {
    if (layer == nullptr) {
        return;
    }
    // The cast also gives null when the tag belongs to another type of node, so such a node is
    // left untouched.
    auto* label = dynamic_cast<eng::LabelBMFont*>(layer->getChildByTag(tag));
    if (label == nullptr) {
        return;
    }
    std::string text = formatNumber(value);
    // Skips setString when the text is unchanged, which keeps repeated calls with the same value
    // cheap.
    if (label->getString() != text) {
        label->setString(text);
    }
}

void drawString(eng::Node* layer, std::string text, const eng::Vec2& pos, int fontSize, int width) {
    if (layer == nullptr) {
        return;
    }
    // Runs before the label is made and works on the by-value parameter, so the caller's string
    // stays as it was.
    GBKToUTF(text);
    eng::LabelTTF* label = eng::LabelTTF::create(
        text, "Arial", static_cast<float>(fontSize),
        eng::Size(static_cast<float>(width), kStringBoxHeight), eng::TextHAlignment::Left);
    if (label == nullptr) {
        return;
    }
    label->setPosition(pos);
    layer->addChild(label, kStringZ);
}

/*
 * Draws a modal yes/no question from coloured rectangles and labels, and reports the choice
 * through a callback. show() allows one overlay at a time, remembered in g_current, and hangs it
 * on the running scene; init() builds the picture and keeps the two button rectangles that touches
 * are tested against. Touches and keys both end in choose(). g_current and the key focus point at
 * the overlay without owning it, so onExit() and the destructor both clear them.
 */
#include "engine/ConfirmOverlay.h"

#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Scene.h"
#include "engine/Touch.h"

#include <climits>
#include <utility>

namespace eng {

namespace {

ConfirmOverlay* g_current = nullptr;

// Above every handler of the game (menus are at -128).
constexpr int kTouchPriority = -100000;
// The box and its buttons, in design space (800 x 480).
constexpr float kPanelW = 420, kPanelH = 200;
constexpr float kButtonW = 150, kButtonH = 56;
// The outline reaches 5 units beyond a box and the rim 3, which leaves a 2-unit dark edge showing
// around the rim.
constexpr float kRim = 3, kOutline = 2;

LayerColor* rect(Node* parent, const Rect& r, Color4B color) {
    LayerColor* layer = LayerColor::create(color, r.size.width, r.size.height);
    layer->setPosition(r.origin);
    parent->addChild(layer);
    return layer;
}

Rect grown(const Rect& r, float by) {
    return {r.origin.x - by, r.origin.y - by, r.size.width + 2 * by, r.size.height + 2 * by};
}

} // namespace

ConfirmOverlay* ConfirmOverlay::show(const std::string& question, Answer answer, const Style& style,
                                     const std::string& yes, const std::string& no) {
    if (g_current) {
        return g_current;
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) {
        return nullptr;
    }
    auto* overlay = new ConfirmOverlay();
    // init() fails before autorelease(), so nothing else holds the overlay yet and it is deleted
    // directly.
    if (!overlay->init(question, std::move(answer), style, yes, no)) {
        delete overlay;
        return nullptr;
    }
    overlay->autorelease();
    scene->addChild(overlay, INT_MAX);
    g_current = overlay;
    return overlay;
}

ConfirmOverlay* ConfirmOverlay::current() {
    return g_current;
}

// Each pointer is cleared only if it still names this overlay, so another overlay or focus holder
// is left alone.
ConfirmOverlay::~ConfirmOverlay() {
    if (g_current == this) {
        g_current = nullptr;
    }
    if (InputRouter::keyFocus() == this) {
        InputRouter::setKeyFocus(nullptr);
    }
}

bool ConfirmOverlay::init(const std::string& question, Answer answer, const Style& style,
                          const std::string& yes, const std::string& no) {
    if (!Layer::init()) {
        return false;
    }
    answer_ = std::move(answer);
    style_ = style;
    const Size win = Director::getInstance()->getWinSize();
    rect(this, {0, 0, win.width, win.height}, style_.dim);

    // Centred: in an 800 x 480 window the box starts at (190, 140). The three rectangles are added
    // from largest to smallest, so that each leaves an edge of the one before it visible.
    const Rect panel{(win.width - kPanelW) / 2, (win.height - kPanelH) / 2, kPanelW, kPanelH};
    rect(this, grown(panel, kRim + kOutline), style_.outline);
    rect(this, grown(panel, kRim), style_.rim);
    rect(this, panel, style_.panel);
    addText(question, 30, kPanelW - 40,
            Vec2(panel.origin.x + kPanelW / 2, panel.origin.y + kPanelH - 60));
    const float y = panel.origin.y + 28;
    // With the box at (190, 140), Yes spans x 230 to 380 and No 420 to 570, both from y 168 to
    // 224.
    yesRect_ = {panel.origin.x + 40, y, kButtonW, kButtonH};
    noRect_ = {panel.origin.x + kPanelW - 40 - kButtonW, y, kButtonW, kButtonH};
    yesFill_ = addButton(yesRect_, yes);
    noFill_ = addButton(noRect_, no);
    // Colours both fills, so it must come after the two addButton() calls.
    highlight(false); // leaving needs a deliberate choice
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

LayerColor* ConfirmOverlay::addButton(const Rect& r, const std::string& caption) {
    rect(this, grown(r, kRim + kOutline), style_.outline);
    rect(this, grown(r, kRim), style_.rim);
    LayerColor* fill = rect(this, r, style_.button);
    addText(caption, 28, r.size.width,
            Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
    return fill;
}

// Tries the bitmap font first and falls back to LabelTTF when none is named or its label cannot be
// made. Answers null, with nothing added, if that fails too.
Node* ConfirmOverlay::addText(const std::string& text, float size, float width,
                              const Vec2& centre) {
    Node* shown = nullptr;
    if (!style_.bitmapFont.empty()) {
        LabelBMFont* label = LabelBMFont::create("", style_.bitmapFont, TextHAlignment::Center);
        if (label != nullptr) {
            // The wrap width is divided by the scale because the label is enlarged afterwards:
            // size 30 with a font made at 26 gives a scale of about 1.15, so a width of 380 wraps
            // at about 329.
            const float scale = size / style_.bitmapFontSize;
            label->setStringWrapped(text, width / scale);
            label->setScale(scale);
            shown = label;
        }
    }
    if (shown == nullptr) {
        shown = LabelTTF::create(text, style_.font, size, Size(width, 0), TextHAlignment::Center);
    }
    if (shown != nullptr) {
        shown->setColor(style_.text);
        shown->setPosition(centre);
        addChild(shown);
    }
    return shown;
}

Rect ConfirmOverlay::yesButtonRect() const {
    return yesRect_;
}

Rect ConfirmOverlay::noButtonRect() const {
    return noRect_;
}

void ConfirmOverlay::highlight(bool yes) {
    yesHighlighted_ = yes;
    const Color4B on = style_.highlight, off = style_.button;
    // Only red, green and blue are passed on; the alpha of the highlight colour plays no part.
    yesFill_->setColor({yes ? on.r : off.r, yes ? on.g : off.g, yes ? on.b : off.b});
    noFill_->setColor({yes ? off.r : on.r, yes ? off.g : on.g, yes ? off.b : on.b});
}

void ConfirmOverlay::onEnter() {
    Layer::onEnter();
    InputRouter::setKeyFocus(this);
}

void ConfirmOverlay::onExit() {
    if (InputRouter::keyFocus() == this) {
        InputRouter::setKeyFocus(nullptr);
    }
    if (g_current == this) {
        g_current = nullptr;
    }
    Layer::onExit();
}

void ConfirmOverlay::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kTouchPriority, true);
}

bool ConfirmOverlay::touchBegan(Touch* touch) {
    const Vec2 p = touch->getLocation();
    // Only remembers the button under the finger. touchEnded() answers if the release is on the
    // same one, so sliding off cancels.
    pressed_ = yesRect_.containsPoint(p) ? 1 : noRect_.containsPoint(p) ? 0 : -1;
    return true; // modal: every touch is ours
}

void ConfirmOverlay::touchEnded(Touch* touch) {
    const Vec2 p = touch->getLocation();
    const int released = yesRect_.containsPoint(p) ? 1 : noRect_.containsPoint(p) ? 0 : -1;
    if (released >= 0 && released == pressed_) {
        choose(released == 1);
    }
    pressed_ = -1;
}

void ConfirmOverlay::keyPressed(InputEvent::Type key) {
    switch (key) {
    case InputEvent::Type::KeyBack:
        choose(false);
        break;
    case InputEvent::Type::KeyEnter:
        choose(yesHighlighted_);
        break;
    case InputEvent::Type::KeyLeft:
    case InputEvent::Type::KeyRight:
        highlight(!yesHighlighted_);
        break;
    default:
        break;
    }
}

void ConfirmOverlay::choose(bool yes) {
    if (answered_) {
        return;
    }
    // Set before the removal and the callback, so that a call to choose() from within either
    // returns at once and the answer is given at most once.
    answered_ = true;
    Ref<ConfirmOverlay> keep = this; // alive for the answer, after leaving the scene
    Answer answer = std::move(answer_);
    removeFromParentAndCleanup(true);
    if (answer) {
        answer(yes);
    }
}

} // namespace eng

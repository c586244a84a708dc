#pragma once

#include "engine/Color.h"
#include "engine/InputRouter.h"
#include "engine/Layer.h"

#include <functional>
#include <string>

namespace eng {

class LayerColor;

/// Colours and font of a ConfirmOverlay (the game passes its own look).
struct ConfirmStyle {
    Color4B dim{0, 0, 0, 140};           ///< over the whole scene
    Color4B panel{31, 45, 68, 255};      ///< the box
    Color4B rim{67, 198, 232, 255};      ///< the box's and the buttons' rim
    Color4B outline{27, 31, 36, 255};    ///< dark outline around panel and buttons
    Color4B button{31, 45, 68, 255};     ///< a button
    Color4B highlight{47, 96, 132, 255}; ///< the highlighted button
    Color3B text{255, 255, 255};
    std::string font = "Arial";
    /// A bitmap font (.fnt) drawn instead of `font` when given and loadable, with the em size
    /// it was made at (the texts are scaled from it).
    std::string bitmapFont;
    float bitmapFontSize = 26;
};

/// A yes/no question drawn by the engine over the running scene, for when the game needs an
/// answer a system message box cannot be trusted to give (it needs a desktop and fonts of its
/// own). Modal while shown: it takes every touch and every key. Mouse or finger: tap a
/// button. Keys: Enter answers the highlighted button (No at first), Left/Right/Tab move the
/// highlight, Escape (back) answers No. Answering removes the overlay, then calls the answer.
class ConfirmOverlay : public Layer, public KeyFocus {
public:
    /// Colours and font of the overlay.
    using Style = ConfirmStyle;
    /// Called once with the answer: true for yes.
    using Answer = std::function<void(bool yes)>;

    /// Shows the question over the running scene (autoreleased, owned by the scene); the open
    /// overlay when one is already shown (the new question is dropped); null without a
    /// running scene.
    static ConfirmOverlay* show(const std::string& question, Answer answer,
                                const Style& style = Style(), const std::string& yes = "Yes",
                                const std::string& no = "No");
    /// The overlay shown now, or null.
    static ConfirmOverlay* current();

    /// Answers as the player would.
    void choose(bool yes);
    /// Whether Yes is highlighted (Enter would answer yes).
    bool isYesHighlighted() const { return yesHighlighted_; }
    /// Where the buttons are, in design space.
    Rect yesButtonRect() const;
    Rect noButtonRect() const;

    ConfirmOverlay() = default;
    ~ConfirmOverlay() override;
    bool init(const std::string& question, Answer answer, const Style& style,
              const std::string& yes, const std::string& no);

    void onEnter() override;
    void onExit() override;
    void registerWithTouchDispatcher() override;
    bool touchBegan(Touch* touch) override;
    void touchEnded(Touch* touch) override;
    void keyPressed(InputEvent::Type key) override;

private:
    void highlight(bool yes);
    /// A button: outline, rim and fill, with its caption; answers the fill.
    Node* addText(const std::string& text, float size, float width, const Vec2& centre);
    LayerColor* addButton(const Rect& rect, const std::string& caption);

    Answer answer_;
    Style style_;
    LayerColor* yesFill_ = nullptr; // children of this overlay
    LayerColor* noFill_ = nullptr;
    Rect yesRect_;
    Rect noRect_;
    bool yesHighlighted_ = false;
    bool answered_ = false;
    int pressed_ = -1; // the button a touch went down on: 1 yes, 0 no, -1 none
};

} // namespace eng

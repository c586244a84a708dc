#pragma once

namespace eng {

/// One input or window event from the platform, in the target's pixels (y down).
struct InputEvent {
    enum class Type {
        TouchBegan,
        TouchMoved,
        TouchEnded,
        TouchCancelled,
        KeyBack, ///< Escape / the phone's back key
        KeyMenu,
        KeyEnter,         ///< Return / Enter (keyboards)
        KeyLeft,          ///< the left arrow (keyboards)
        KeyRight,         ///< the right arrow or Tab (keyboards)
        ToggleFullscreen, ///< F11
        EnterBackground,  ///< minimised, or the system says the app goes to the background
        EnterForeground,  ///< restored
        Resized,
        Quit,
    };
    Type type = Type::Quit;
    int id = 0;  ///< touch id: 0 for the mouse, finger id + 1 for fingers
    float x = 0; ///< target pixels
    float y = 0;
};

} // namespace eng

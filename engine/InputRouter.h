#pragma once

#include "engine/Geometry.h"
#include "engine/backend/InputEvent.h"

#include <functional>
#include <vector>

namespace eng {

/// Takes every key while it has the focus (a modal overlay): the game's handlers get none.
class KeyFocus {
public:
    virtual ~KeyFocus() = default;
    /// A key: KeyBack, KeyMenu, KeyEnter, KeyLeft or KeyRight.
    virtual void keyPressed(InputEvent::Type key) = 0;
};

/// The one way host input reaches the game: touches given in the target's pixels (y down, as
/// a window, a phone surface or the headless fixture has them) are mapped to design space
/// through the director's projection and handed to its TouchDispatcher; the back and menu
/// keys go to its KeypadDispatcher. Used by the desktop runner, the JNI host and the headless
/// test fixture. Main thread only; holds no state of its own.
class InputRouter {
public:
    /// One finger of an input event.
    struct Finger {
        int id = 0;  ///< stable while the finger is down (0 is the mouse on the desktop)
        float x = 0; ///< target pixels from the left
        float y = 0; ///< target pixels from the top
    };

    /// A finger went down.
    static void touchBegan(const Finger& finger);
    /// Fingers moved in one event: delivered as one touch set.
    static void touchesMoved(const std::vector<Finger>& fingers);
    /// A finger went up.
    static void touchEnded(const Finger& finger);
    /// The system took these fingers away.
    static void touchesCancelled(const std::vector<Finger>& fingers);
    /// Every touch in flight is cancelled (the app goes to the background).
    static void cancelAllTouches();
    /// The back key (Escape on the desktop).
    static void backKey();
    /// The menu key.
    static void menuKey();
    /// A key (KeyBack, KeyMenu, KeyEnter, KeyLeft, KeyRight): to the key focus when one is
    /// set, else back and menu go to the keypad handlers and the others are dropped.
    static void key(InputEvent::Type key);
    /// Gives every key to `focus` (not owned; null gives them back to the game). The focus
    /// clears it before it goes.
    static void setKeyFocus(KeyFocus* focus);
    /// The key focus, or null.
    static KeyFocus* keyFocus();

    /// Sees every touch (in design space) and key the router takes, before it is handed on
    /// (an input recorder).
    using Observer = std::function<void(InputEvent::Type type, int id, const Vec2& design)>;
    /// Sets the observer (an empty one removes it).
    static void setObserver(Observer observer);

    /// Routes the touch and key events of one poll in order; moves of different fingers that
    /// follow each other form one set (a window reports one event per finger). Every other
    /// event (window and life-cycle events) goes to `other`, in its place in the order.
    static void route(const std::vector<InputEvent>& events,
                      const std::function<void(const InputEvent&)>& other);
};

} // namespace eng

/*
 * Maps host touches from target pixels to design space, shows them to the observer and then hands
 * them to the director's touch dispatcher. Keys also pass the observer first, then go to the key
 * focus if one is set, otherwise to the keypad dispatcher. A polled event list is split into the
 * same calls, with neighbouring moves gathered into sets. The focus and the observer are shared by
 * the whole process and stay until they are replaced.
 */
#include "engine/InputRouter.h"

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {

KeyFocus* g_keyFocus = nullptr;
InputRouter::Observer g_observer;

void observe(InputEvent::Type type, int id, const Vec2& design) {
    if (g_observer) {
        g_observer(type, id, design);
    }
}

TouchDispatcher* touches() {
    return Director::getInstance()->getTouchDispatcher();
}

Vec2 toDesign(const InputRouter::Finger& finger) {
    return Director::getInstance()->convertToGL({finger.x, finger.y});
}

} // namespace

void InputRouter::touchBegan(const Finger& finger) {
    const Vec2 p = toDesign(finger);
    observe(InputEvent::Type::TouchBegan, finger.id, p);
    touches()->touchBegan(finger.id, p);
}

void InputRouter::touchesMoved(const std::vector<Finger>& fingers) {
    std::vector<std::pair<int, Vec2>> moves;
    moves.reserve(fingers.size());
    for (const Finger& finger : fingers) {
        moves.emplace_back(finger.id, toDesign(finger));
        // The observer hears of each finger separately, before the dispatcher gets the whole set
        // in one call.
        observe(InputEvent::Type::TouchMoved, finger.id, moves.back().second);
    }
    touches()->touchesMoved(moves);
}

void InputRouter::touchEnded(const Finger& finger) {
    const Vec2 p = toDesign(finger);
    observe(InputEvent::Type::TouchEnded, finger.id, p);
    touches()->touchEnded(finger.id, p);
}

void InputRouter::touchesCancelled(const std::vector<Finger>& fingers) {
    for (const Finger& finger : fingers) {
        const Vec2 p = toDesign(finger);
        observe(InputEvent::Type::TouchCancelled, finger.id, p);
        touches()->touchCancelled(finger.id, p);
    }
}

void InputRouter::cancelAllTouches() {
    touches()->cancelAllTouches();
}

void InputRouter::backKey() {
    key(InputEvent::Type::KeyBack);
}

void InputRouter::menuKey() {
    key(InputEvent::Type::KeyMenu);
}

void InputRouter::key(InputEvent::Type key) {
    // A key has no finger or position, so the observer gets id 0 and a zero point.
    observe(key, 0, Vec2());
    if (g_keyFocus) {
        g_keyFocus->keyPressed(key);
        // Returning here keeps the game's handlers from seeing a key that the focus has taken.
        // Without a focus, KeyEnter, KeyLeft and KeyRight match neither branch below and are
        // dropped.
        return;
    }
    if (key == InputEvent::Type::KeyBack) {
        Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    } else if (key == InputEvent::Type::KeyMenu) {
        Director::getInstance()->getKeypadDispatcher()->dispatchMenu();
    }
}

void InputRouter::setKeyFocus(KeyFocus* focus) {
    g_keyFocus = focus;
}

KeyFocus* InputRouter::keyFocus() {
    return g_keyFocus;
}

void InputRouter::setObserver(Observer observer) {
    g_observer = std::move(observer);
}

// Moves wait in a list until something forces them out. For example, moves of fingers 1, 2, 1
// followed by an end of finger 1 give the sets {1, 2} and {1}, then the end.
void InputRouter::route(const std::vector<InputEvent>& events,
                        const std::function<void(const InputEvent&)>& other) {
    using T = InputEvent::Type;
    std::vector<Finger> moved;
    auto flushMoves = [&] {
        if (!moved.empty()) {
            touchesMoved(moved);
            moved.clear();
        }
    };
    for (const InputEvent& e : events) {
        Finger finger{e.id, e.x, e.y};
        if (e.type == T::TouchMoved) {
            // A finger that moves again starts the next set: each set holds one move per finger.
            bool again = std::any_of(moved.begin(), moved.end(),
                                     [&](const Finger& f) { return f.id == e.id; });
            if (again) {
                flushMoves();
            }
            moved.push_back(finger);
            continue;
        }
        // Waiting moves go out before any other event, so a finger's last move reaches the game
        // ahead of its end or cancel.
        flushMoves();
        switch (e.type) {
        case T::TouchBegan:
            touchBegan(finger);
            break;
        case T::TouchEnded:
            touchEnded(finger);
            break;
        case T::TouchCancelled:
            touchesCancelled({finger});
            break;
        case T::KeyBack:
        case T::KeyMenu:
        case T::KeyEnter:
        case T::KeyLeft:
        case T::KeyRight:
            key(e.type);
            break;
        default:
            if (other) {
                other(e);
            }
            break;
        }
    }
    // Delivers the moves that close the list, since no later event would flush them.
    flushMoves();
}

} // namespace eng

#include "engine/InputRouter.h"

#include "engine/Director.h"
#include "engine/TouchDispatcher.h"

#include <algorithm>
#include <utility>

namespace eng {

namespace {

KeyFocus* g_keyFocus = nullptr;

TouchDispatcher* touches() {
    return Director::getInstance()->getTouchDispatcher();
}

Vec2 toDesign(const InputRouter::Finger& finger) {
    return Director::getInstance()->convertToGL({finger.x, finger.y});
}

} // namespace

void InputRouter::touchBegan(const Finger& finger) {
    touches()->touchBegan(finger.id, toDesign(finger));
}

void InputRouter::touchesMoved(const std::vector<Finger>& fingers) {
    std::vector<std::pair<int, Vec2>> moves;
    moves.reserve(fingers.size());
    for (const Finger& finger : fingers) {
        moves.emplace_back(finger.id, toDesign(finger));
    }
    touches()->touchesMoved(moves);
}

void InputRouter::touchEnded(const Finger& finger) {
    touches()->touchEnded(finger.id, toDesign(finger));
}

void InputRouter::touchesCancelled(const std::vector<Finger>& fingers) {
    for (const Finger& finger : fingers) {
        touches()->touchCancelled(finger.id, toDesign(finger));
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
    if (g_keyFocus) {
        g_keyFocus->keyPressed(key);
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
    flushMoves();
}

} // namespace eng

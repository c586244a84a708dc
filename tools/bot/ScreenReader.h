#pragma once
// What the bot sees: which screen is shown and where its buttons are. It looks at the
// running scene the way a player looks at the display; it never changes anything.

#include "engine/Geometry.h"
#include "engine/Scene.h"

#include <string>
#include <vector>

namespace eng {
class MenuItem;
class Node;
} // namespace eng

namespace bot {

/// The screens and overlays a player can tell apart, the topmost one winning.
enum class Screen {
    None,    ///< no scene yet, or one the bot does not know
    Opening, ///< the opening animation
    Title,   ///< the title picture
    MainMenu,
    DailyReward, ///< the daily-reward panel over the main menu
    Help,
    Achievements,
    LevelSelect,
    Armory,
    Story, ///< a story episode (a scene of its own or over a battle)
    Battle,
    Pause,
    Tutorial, ///< an in-battle tutorial page
    Prompt,   ///< a yes/no confirmation box
    LevelComplete,
    GameOver,
};

/// A short English name of a screen, for logs and tables.
const char* screenName(Screen s);

/// A button a player could press now: enabled, inside an enabled menu, shown (every node up
/// to the scene is visible and not scaled to 0) and no larger than the screen.
struct Button {
    eng::MenuItem* item = nullptr;
    eng::Vec2 centre; ///< in design space
    eng::Rect rect;   ///< its touch area in design space
};

/// The screen shown now.
Screen currentScreen();
/// The running scene, or null.
eng::Scene* runningScene();
/// Every button a player could press under root, in the order of the scene graph.
std::vector<Button> buttonsUnder(eng::Node* root);
/// The pressable button under root whose touch area holds p, else the one nearest to p
/// within `reach` design units; false when there is none.
bool buttonNear(eng::Node* root, const eng::Vec2& p, float reach, Button* out);
/// The same among buttons found already (by buttonsUnder).
bool buttonNear(const std::vector<Button>& buttons, const eng::Vec2& p, float reach, Button* out);
/// The centre of a node's content in design space.
eng::Vec2 centreOf(const eng::Node* node);
/// True when node and every ancestor are visible and none is scaled to 0.
bool isShown(const eng::Node* node);

/// True when node is a T (or of a type derived from T).
template <class T> bool isA(const eng::Node* node);
/// The first node of type T in the subtree of root (root included), depth first.
template <class T> T* findIn(eng::Node* root);

} // namespace bot

#include "engine/Node.h"

#include <typeinfo>
#include <unordered_map>

// The bot looks for a few types among every node of the scene, every frame: the answer is
// worked out once per node type (the bot runs on one thread).
template <class T> bool bot::isA(const eng::Node* node) {
    static std::unordered_map<const std::type_info*, bool> known;
    const std::type_info* type = &typeid(*node);
    auto it = known.find(type);
    if (it == known.end()) {
        it = known.emplace(type, dynamic_cast<const T*>(node) != nullptr).first;
    }
    return it->second;
}

template <class T> T* bot::findIn(eng::Node* root) {
    if (root == nullptr) {
        return nullptr;
    }
    if (isA<T>(root)) {
        return dynamic_cast<T*>(root);
    }
    for (eng::Node* child : root->getChildren()) {
        if (T* hit = findIn<T>(child)) {
            return hit;
        }
    }
    return nullptr;
}

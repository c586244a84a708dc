/*
 * Tells which screen the game shows and which buttons can be pressed on it, by searching the
 * running scene's node tree. The screen is found by looking for known layer types in a fixed
 * order, so the order of the tests decides when several are present. Buttons come from a
 * depth-first walk that filters menu items, and the nearest-button lookup picks from that list.
 * Nothing is cached: each call reads the tree afresh, and the item pointers handed out are plain
 * pointers into it.
 */
#include "tools/bot/ScreenReader.h"

#include "app/CToastLayer.h"
#include "battle/GameLayer.h"
#include "battle/InHelpLayer.h"
#include "battle/PauseLayer.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "frontend/CGLayer.h"
#include "frontend/ChengJiuDuiHuanLayer.h"
#include "frontend/EqutLayer.h"
#include "frontend/HelpLayer.h"
#include "frontend/JuQingLayer.h"
#include "frontend/KaiChangDongHuaLayer.h"
#include "frontend/LevelLayer.h"
#include "frontend/MeiRiLayer.h"
#include "frontend/MenuLayer.h"
#include "results/Game_Over_Layer.h"
#include "results/SuccessLayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace bot {

// The switch has no default, so a compiler can warn when a new enumerator lacks a name. The names
// also become part of the bot's screenshot file names.
const char* screenName(Screen s) {
    switch (s) {
    case Screen::None:
        return "none";
    case Screen::Opening:
        return "opening";
    case Screen::Title:
        return "title";
    case Screen::MainMenu:
        return "main menu";
    case Screen::DailyReward:
        return "daily reward";
    case Screen::Help:
        return "help";
    case Screen::Achievements:
        return "achievements";
    case Screen::LevelSelect:
        return "level select";
    case Screen::Armory:
        return "armory";
    case Screen::Story:
        return "story";
    case Screen::Battle:
        return "battle";
    case Screen::Pause:
        return "pause";
    case Screen::Tutorial:
        return "tutorial";
    case Screen::Prompt:
        return "prompt";
    case Screen::LevelComplete:
        return "level complete";
    case Screen::GameOver:
        return "game over";
    }
    return "?";
}

eng::Scene* runningScene() {
    return eng::Director::getInstance()->getRunningScene();
}

namespace {

// Only the first T found depth first is tested, and only its own visible flag. A hidden first T
// therefore hides a second, visible one, and a hidden parent is not noticed.
template <class T> bool hasShown(eng::Node* root) {
    T* found = findIn<T>(root);
    return found != nullptr && found->isVisible();
}

} // namespace

// The first match wins. With the pause layer shown over a battle, both PauseLayer and GameLayer
// are in the tree, and the answer is Pause because it is tested earlier.
Screen currentScreen() {
    eng::Scene* scene = runningScene();
    if (scene == nullptr) {
        return Screen::None;
    }
    // Overlays first: they cover what is under them.
    if (hasShown<CToastLayer>(scene)) {
        return Screen::Prompt;
    }
    if (hasShown<InHelpLayer>(scene)) {
        return Screen::Tutorial;
    }
    if (hasShown<PauseLayer>(scene)) {
        return Screen::Pause;
    }
    // This has to come before the GameLayer test, or a story running over a battle would be
    // reported as Battle.
    if (hasShown<JuQingLayer>(scene)) {
        return Screen::Story;
    }
    if (hasShown<SuccessLayer>(scene)) {
        return Screen::LevelComplete;
    }
    if (hasShown<Game_Over_Layer>(scene)) {
        return Screen::GameOver;
    }
    // The panel's presence is not enough; it must be open. Otherwise the search goes on and can
    // still answer MainMenu.
    if (MeiRiLayer* daily = findIn<MeiRiLayer>(scene); daily != nullptr && daily->isOpen()) {
        return Screen::DailyReward;
    }
    // From here on the presence of the layer decides, whether or not it is visible.
    if (findIn<GameLayer>(scene)) {
        return Screen::Battle;
    }
    if (findIn<MenuLayer>(scene)) {
        return Screen::MainMenu;
    }
    if (findIn<HelpLayer>(scene)) {
        return Screen::Help;
    }
    if (findIn<ChengJiuDuiHuanLayer>(scene)) {
        return Screen::Achievements;
    }
    if (findIn<LevelLayer>(scene)) {
        return Screen::LevelSelect;
    }
    if (findIn<EqutLayer>(scene)) {
        return Screen::Armory;
    }
    if (findIn<KaiChangDongHuaLayer>(scene)) {
        return Screen::Opening;
    }
    if (findIn<CGLayer>(scene)) {
        return Screen::Title;
    }
    return Screen::None;
}

// The loop runs from the node up to the root, so one hidden or flattened ancestor is enough for
// false. A null node gives true, as the loop never starts.
bool isShown(const eng::Node* node) {
    for (const eng::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) {
            return false;
        }
    }
    return true;
}

eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size& s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

namespace {

// Takes the smallest upright box around the four transformed corners, because rotation or a
// negative scale can move the node's origin away from the lower left of the result.
eng::Rect worldRect(const eng::Node* node) {
    const eng::Size& s = node->getContentSize();
    eng::Vec2 corners[4] = {
        node->convertToWorldSpace({0, 0}), node->convertToWorldSpace({s.width, 0}),
        node->convertToWorldSpace({0, s.height}), node->convertToWorldSpace({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The nearest Menu ancestor alone decides; an item outside any menu counts as disabled.
bool menuEnabled(const eng::Node* item) {
    for (const eng::Node* n = item->getParent(); n != nullptr; n = n->getParent()) {
        if (const auto* menu = dynamic_cast<const eng::Menu*>(n)) {
            return menu->isEnabled();
        }
    }
    return false;
}

void collect(eng::Node* node, std::vector<Button>& out) {
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    if (auto* item = dynamic_cast<eng::MenuItem*>(node)) {
        // The walk checks visible flags only from its root downwards. isShown adds the ancestors
        // above that root and the zero scales.
        if (item->isEnabled() && menuEnabled(item) && isShown(item)) {
            eng::Rect r = worldRect(item);
            // Screen-wide invisible catchers are not buttons a player aims at.
            if (r.size.width <= 800 && r.size.height <= 480) {
                out.push_back(Button{item, centreOf(item), r});
            }
        }
        // Items of a toggle are its children; the toggle itself is the button.
        return;
    }
    for (eng::Node* child : node->getChildren()) {
        collect(child, out);
    }
}

} // namespace

std::vector<Button> buttonsUnder(eng::Node* root) {
    std::vector<Button> out;
    collect(root, out);
    return out;
}

// A button whose area holds p gets distance 0 and so beats those measured by their centre. With
// reach 60, a wide button whose centre is 70 away is still found if p lies inside it, but not if p
// lies just outside. When nothing is found, out is left untouched.
bool buttonNear(eng::Node* root, const eng::Vec2& p, float reach, Button* out) {
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (const Button& b : buttonsUnder(root)) {
        float d = b.rect.containsPoint(p) ? 0.0f : b.centre.distance(p);
        // The strict comparison keeps the earlier button in tree order when two are equally near.
        if (d < best && d <= reach) {
            best = d;
            *out = b;
            found = true;
        }
    }
    return found;
}

} // namespace bot

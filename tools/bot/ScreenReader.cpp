/*
 * Reads the node tree of the running scene to tell which screen is shown and which buttons can be
 * pressed. currentScreen() walks the tree once, notes the first node of each known layer, then
 * goes through kScreenLayers in order until one signals that it is shown. The button functions
 * collect enabled, visible menu items with their design-space rectangles and pick the one nearest
 * to a point. The only state kept between calls is a table of which layers each node type is.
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
#include <iterator>
#include <limits>

namespace bot {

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
    // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
    // about a new screen without a name.
    return "?";
}

eng::Scene* runningScene() {
    return eng::Director::getInstance()->getRunningScene();
}

namespace {

// Matches classes derived from T as well, and answers false for null. Its instances serve as the
// test functions in kScreenLayers.
template <class T> bool is(const eng::Node* node) {
    return dynamic_cast<const T*>(node) != nullptr;
}

// How a layer tells that its screen is shown.
enum class Sign {
    Visible, ///< an overlay: the layer is there and visible
    Open,    ///< the daily-reward panel: open
    There,   ///< a screen: the layer is there
};

// One row of the table: how to recognise the layer, what proves that it is shown, and the screen
// to report.
struct ScreenLayer {
    bool (*is)(const eng::Node*);
    Sign sign;
    Screen screen;
};

// The layers that tell the screens apart, the first shown one winning: overlays first, they
// cover what is under them.
constexpr ScreenLayer kScreenLayers[] = {
    {is<CToastLayer>, Sign::Visible, Screen::Prompt},
    {is<InHelpLayer>, Sign::Visible, Screen::Tutorial},
    {is<PauseLayer>, Sign::Visible, Screen::Pause},
    {is<JuQingLayer>, Sign::Visible, Screen::Story},
    {is<SuccessLayer>, Sign::Visible, Screen::LevelComplete},
    {is<Game_Over_Layer>, Sign::Visible, Screen::GameOver},
    {is<MeiRiLayer>, Sign::Open, Screen::DailyReward},
    {is<GameLayer>, Sign::There, Screen::Battle},
    {is<MenuLayer>, Sign::There, Screen::MainMenu},
    {is<HelpLayer>, Sign::There, Screen::Help},
    {is<ChengJiuDuiHuanLayer>, Sign::There, Screen::Achievements},
    {is<LevelLayer>, Sign::There, Screen::LevelSelect},
    {is<EqutLayer>, Sign::There, Screen::Armory},
    {is<KaiChangDongHuaLayer>, Sign::There, Screen::Opening},
    {is<CGLayer>, Sign::There, Screen::Title},
};
// Each row takes one bit of an unsigned in layersOf(), so the table must not outgrow that type's
// width.
constexpr std::size_t kLayers = std::size(kScreenLayers);

// The screen layers a node is, one bit each; worked out once per node type.
unsigned layersOf(const eng::Node* node) {
    // Kept for the life of the process. This works because the casts depend only on a node's
    // dynamic type, which typeid reads through the reference; node must not be null.
    static std::unordered_map<const std::type_info*, unsigned> known;
    const std::type_info* type = &typeid(*node);
    auto it = known.find(type);
    if (it == known.end()) {
        unsigned bits = 0;
        for (std::size_t k = 0; k < kLayers; ++k) {
            // Bit k stands for row k: a type that matches only row 7, the GameLayer row, gets 128.
            // Types that match no row are stored as 0, so they too skip the casts next time.
            bits |= kScreenLayers[k].is(node) ? 1u << k : 0u;
        }
        it = known.emplace(type, bits).first;
    }
    return it->second;
}

// The first node of each screen layer under node (node included), depth first: what findIn
// finds, for every layer in one walk.
void findLayers(eng::Node* node, eng::Node* (&first)[kLayers]) {
    if (unsigned bits = layersOf(node)) {
        for (std::size_t k = 0; k < kLayers; ++k) {
            // Only the first node met is kept, with a parent coming before its children. Later
            // nodes of the same layer are not looked at, even when the first turns out to be
            // hidden.
            if (first[k] == nullptr && (bits & (1u << k)) != 0) {
                first[k] = node;
            }
        }
    }
    for (eng::Node* child : node->getChildren()) {
        findLayers(child, first);
    }
}

// Visible looks at the node's own flag only, not at its parents as isShown() does. The cast under
// Open is not checked, so that sign may be used only for rows whose test is MeiRiLayer.
bool signals(const ScreenLayer& layer, eng::Node* node) {
    switch (layer.sign) {
    case Sign::Visible:
        return node->isVisible();
    case Sign::Open:
        return dynamic_cast<MeiRiLayer*>(node)->isOpen();
    case Sign::There:
        return true;
    }
    return false;
}

} // namespace

Screen currentScreen() {
    eng::Scene* scene = runningScene();
    if (scene == nullptr) {
        return Screen::None;
    }
    eng::Node* first[kLayers] = {};
    findLayers(scene, first);
    // Table order decides, not tree order. With a visible PauseLayer over a GameLayer, row 2
    // answers Pause before row 7 is reached; with the PauseLayer hidden, the loop goes on and
    // answers Battle.
    for (std::size_t k = 0; k < kLayers; ++k) {
        if (first[k] != nullptr && signals(kScreenLayers[k], first[k])) {
            return kScreenLayers[k].screen;
        }
    }
    return Screen::None;
}

// One hidden or zero-scaled ancestor is enough to hide the node. Opacity and position are not
// considered, so a fully faded or off-screen node still counts as shown.
bool isShown(const eng::Node* node) {
    for (const eng::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible() || n->getScaleX() == 0 || n->getScaleY() == 0) {
            return false;
        }
    }
    return true;
}

// Transforms the middle of the content box, so the scale and rotation of the node and its parents
// are included.
eng::Vec2 centreOf(const eng::Node* node) {
    const eng::Size& s = node->getContentSize();
    return node->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

namespace {

eng::Rect worldRect(const eng::Node* node) {
    const eng::Size& s = node->getContentSize();
    const eng::AffineTransform toWorld = node->nodeToWorldTransform();
    // All four corners are needed because a rotated node's extremes can be at any of them. The
    // result is the upright box around them: a 100 by 40 item turned by a quarter gives 40 by 100.
    eng::Vec2 corners[4] = {toWorld.apply({0, 0}), toWorld.apply({s.width, 0}),
                            toWorld.apply({0, s.height}), toWorld.apply({s.width, s.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const eng::Vec2& c : corners) {
        x0 = std::min(x0, c.x);
        x1 = std::max(x1, c.x);
        y0 = std::min(y0, c.y);
        y1 = std::max(y1, c.y);
    }
    return eng::Rect(x0, y0, x1 - x0, y1 - y0);
}

// The nearest enclosing menu alone decides; an item outside any menu cannot be pressed.
bool menuEnabled(const eng::Node* item) {
    for (const eng::Node* n = item->getParent(); n != nullptr; n = n->getParent()) {
        if (isA<eng::Menu>(n)) {
            return dynamic_cast<const eng::Menu*>(n)->isEnabled();
        }
    }
    return false;
}

void collect(eng::Node* node, std::vector<Button>& out) {
    // A hidden node ends the walk for its whole subtree.
    if (node == nullptr || !node->isVisible()) {
        return;
    }
    if (auto* item = isA<eng::MenuItem>(node) ? dynamic_cast<eng::MenuItem*>(node) : nullptr) {
        // isShown() is still needed here: it also checks the scales and the ancestors above the
        // root, which this walk has not looked at.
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

// Buttons come in tree order, which settles ties in buttonNear(). The item pointers are the
// scene's own nodes, so use the list before the game steps again. A null root gives an empty list.
std::vector<Button> buttonsUnder(eng::Node* root) {
    std::vector<Button> out;
    collect(root, out);
    return out;
}

// Walks the tree on each call; for several lookups in one frame, collect the buttons once and use
// the overload below, as BattleView::read() does.
bool buttonNear(eng::Node* root, const eng::Vec2& p, float reach, Button* out) {
    return buttonNear(buttonsUnder(root), p, reach, out);
}

bool buttonNear(const std::vector<Button>& buttons, const eng::Vec2& p, float reach, Button* out) {
    float best = std::numeric_limits<float>::max();
    bool found = false;
    for (const Button& b : buttons) {
        // A button that covers p counts as distance 0, however far away its centre is; otherwise
        // the distance to the centre counts. With reach 60 and centres at 50 and 30, the one at 30
        // wins, and one at exactly 60 would still qualify.
        float d = b.rect.containsPoint(p) ? 0.0f : b.centre.distance(p);
        // The strict comparison keeps the earlier button on a tie, for instance when two
        // rectangles both cover p. out stays untouched when nothing qualifies.
        if (d < best && d <= reach) {
            best = d;
            *out = b;
            found = true;
        }
    }
    return found;
}

} // namespace bot

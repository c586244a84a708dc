/*
 * Plays the game with seeded random input and notes where it gets stuck and how memory use
 * develops. play() repeats act(), which sends one tap, drag, back key, trip to the background or
 * pause. Frames go through step(), which keeps the current screen's name and the frame it appeared
 * on up to date. When that name has not changed for stuckFrames_ frames, tryWayOut() searches for
 * an exit, and if it finds none the screen is recorded and the main menu is loaded. Memory samples
 * are taken only when the caller asks for them.
 */
#include "tests/soak/Monkey.h"

#include "app/Helpers.h"
#include "app/ScreenFactories.h"
#include "engine/Director.h"
#include "engine/Layer.h"
#include "engine/Menu.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"

#include <cxxabi.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#if defined(__SANITIZE_ADDRESS__)
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace bulwark::test {

namespace {

std::string typeName(const eng::Node& node) {
    const char* raw = typeid(node).name();
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so it has to be released with free and not
    // delete.
    std::unique_ptr<char, decltype(&std::free)> plain(
        abi::__cxa_demangle(raw, nullptr, nullptr, &status), &std::free);
    return status == 0 && plain ? std::string(plain.get()) : std::string(raw);
}

// Walks up to the root because a button that is itself visible still cannot be used inside a
// hidden parent or a disabled menu.
bool shownAndEnabled(const eng::Node* node) {
    for (const eng::Node* n = node; n != nullptr; n = n->getParent()) {
        if (!n->isVisible()) {
            return false;
        }
        if (auto* menu = dynamic_cast<const eng::Menu*>(n); menu != nullptr && !menu->isEnabled()) {
            return false;
        }
    }
    auto* item = dynamic_cast<const eng::MenuItem*>(node);
    return item != nullptr && item->isEnabled();
}

void collectButtons(const eng::Node* node, std::vector<eng::Vec2>& out) {
    for (const eng::Node* child : node->getChildren()) {
        if (dynamic_cast<const eng::MenuItem*>(child) != nullptr && shownAndEnabled(child)) {
            const eng::Rect box = child->boundingBox();
            const eng::Vec2 centre(box.origin.x + box.size.width / 2,
                                   box.origin.y + box.size.height / 2);
            // A bounding box is in the parent's coordinates, so the parent does the conversion.
            // Using the child would apply its own offset twice.
            const eng::Vec2 p = child->getParent()->convertToWorldSpace(centre);
            // Buttons whose centre lies outside the 800 by 480 canvas cannot be tapped and are
            // left out.
            if (p.x >= 0 && p.x < 800 && p.y >= 0 && p.y < 480) {
                out.push_back(p);
            }
        }
        collectButtons(child, out);
    }
}

/// Centres of the enabled, visible buttons of the running scene, in tree order.
std::vector<eng::Vec2> visibleButtons() {
    std::vector<eng::Vec2> out;
    if (eng::Scene* scene = eng::Director::getInstance()->getRunningScene()) {
        collectButtons(scene, out);
    }
    return out;
}

} // namespace

std::string currentScreenName() {
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return "(no scene)";
    }
    // A scene may only hold the scene of the screen (the battle does).
    while (scene->getChildrenCount() == 1) {
        auto* inner = dynamic_cast<eng::Scene*>(scene->getChildren().front());
        if (inner == nullptr) {
            break;
        }
        scene = inner;
    }
    std::string first, top;
    for (const eng::Node* child : scene->getChildren()) {
        if (dynamic_cast<const eng::Layer*>(child) != nullptr) {
            // Overwritten for each layer, so it ends as the last one while `first` keeps the
            // first. A layer of another type added on top changes the name, and that counts as a
            // change of screen.
            top = typeName(*child);
            if (first.empty()) {
                first = top;
            }
        }
    }
    if (first.empty()) {
        return typeName(*scene);
    }
    return top == first ? first : first + " + " + top;
}

std::size_t residentBytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (f == nullptr) {
        return 0;
    }
    unsigned long size = 0, resident = 0;
    const int read = std::fscanf(f, "%lu %lu", &size, &resident);
    std::fclose(f);
    // The second field of statm is the resident size in pages, hence the multiplication. A failed
    // read gives 0.
    return read == 2 ? resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) : 0;
}

std::size_t heapBytesInUse() {
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    return residentBytes();
#endif
}

Monkey::Monkey(Headless& headless, std::uint32_t seed, int stuckFrames)
    : headless_(headless), rng_(seed), stuckFrames_(stuckFrames), startFrame_(headless.frames()),
      screen_(currentScreenName()), screenSince_(headless.frames()) {}

void Monkey::play(int frames) {
    // The limit is checked only between actions, so a run can go past it, most of all during a
    // search for a way out.
    const int end = headless_.frames() + frames;
    while (headless_.frames() < end) {
        act();
        if (headless_.frames() - screenSince_ >= stuckFrames_ && !tryWayOut()) {
            // `this->` is needed because the parameter `frames` hides the method of the same name.
            stuck_.push_back({screen_, this->frames()});
            std::fprintf(stderr, "monkey: stuck on %s at frame %d\n", screen_.c_str(),
                         this->frames());
            goToScene(createMainMenuScene());
            step(2);
        }
    }
}

void Monkey::sample() {
    samples_.push_back({frames(), residentBytes(), heapBytesInUse()});
}

void Monkey::sampleAtMainMenu() {
    // Sampling on the same screen each time keeps the samples comparable.
    goToScene(createMainMenuScene());
    step(30);
    // Drop what only the caches hold, so that a sample measures what the game keeps.
    eng::SpriteFrameCache::getInstance()->removeSpriteFrames();
    eng::TextureCache::getInstance()->removeUnusedTextures();
    step(1);
    sample();
}

void Monkey::step(int n) {
    for (int i = 0; i < n; ++i) {
        // Frames run one at a time so that a screen shown for a single frame is still counted and
        // restarts the clock.
        headless_.step(1);
        std::string now = currentScreenName();
        ++screens_[now];
        if (now != screen_) {
            screen_ = std::move(now);
            screenSince_ = headless_.frames();
        }
    }
}

eng::Vec2 Monkey::randomPoint() {
    std::uniform_real_distribution<float> x(1, 799), y(1, 479);
    return {x(rng_), y(rng_)};
}

void Monkey::tapSomething() {
    const std::vector<eng::Vec2> buttons = visibleButtons();
    std::uniform_int_distribution<int> coin(0, 1);
    eng::Vec2 p = randomPoint();
    // When buttons are visible, about half of the taps aim at one of them and the rest land
    // anywhere.
    if (!buttons.empty() && coin(rng_) == 0) {
        std::uniform_int_distribution<std::size_t> pick(0, buttons.size() - 1);
        p = buttons[pick(rng_)];
    }
    headless_.touchDown(p);
    step(1 + static_cast<int>(rng_() % 3));
    headless_.touchUp(p);
    ++taps_;
}

void Monkey::act() {
    // Of 100 rolls, 60 tap, 20 drag, 6 press back and 1 goes to the background. The remaining 13
    // only wait.
    const unsigned roll = rng_() % 100;
    if (roll < 60) {
        tapSomething();
    } else if (roll < 80) {
        const eng::Vec2 from = randomPoint(), to = randomPoint();
        const int moves = 2 + static_cast<int>(rng_() % 12);
        headless_.touchDown(from);
        step(1);
        for (int i = 1; i <= moves; ++i) {
            // Moves in equal parts: with four moves the touch passes 1/4, 1/2 and 3/4 of the way
            // and then reaches `to`.
            headless_.touchMove(from + (to - from) * (static_cast<float>(i) / moves));
            step(1);
        }
        headless_.touchUp(to);
        ++drags_;
    } else if (roll < 86) {
        eng::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
        ++backs_;
    } else if (roll < 87) {
        headless_.enterBackground();
        step(1 + static_cast<int>(rng_() % 20));
        headless_.enterForeground();
    }
    step(1 + static_cast<int>(rng_() % 25));
}

// Looks for any input that leads off the screen: the back key, each visible button in turn,
// then taps all over. True (and the clock of the screen restarts) when one did.
bool Monkey::tryWayOut() {
    const std::string from = screen_;
    // screen_ is updated only in step(), so each input needs a step before this is asked.
    const auto left = [&] { return screen_ != from; };
    eng::Director::getInstance()->getKeypadDispatcher()->dispatchBack();
    ++backs_;
    step(60);
    if (left()) {
        return true;
    }
    // The positions are collected once, so a button that moves during the search is still tapped
    // at its old place.
    for (const eng::Vec2& p : visibleButtons()) {
        headless_.tap(p);
        step(60);
        if (left()) {
            return true;
        }
    }
    // The grid has 12 rows of 20 points, up to 240 taps at 40 units apart.
    for (float y = 20; y < 480; y += 40) {
        for (float x = 20; x < 800; x += 40) {
            headless_.tap(x, y);
            step(3);
            if (left()) {
                return true;
            }
        }
    }
    step(120);
    if (left()) {
        return true;
    }
    screenSince_ = headless_.frames(); // reported; measured again from here
    return false;
}

} // namespace bulwark::test

/*
 * Drives menus with simulated touches and checks which item reacts, how often, and what it looks
 * like meanwhile. MenuScene supplies a one-item menu whose callback records the sender; a table of
 * setups and gestures is played against a fresh copy of it, and a second test follows a single
 * finger step by step. Toggle and sprite items get scenes of their own, because their callbacks
 * change the toggle or remove the menu while the touch is being handled. The order is the same
 * throughout: build the scene, run it, step once, then touch.
 */
#include "engine/Menu.h"

#include "engine/Director.h"
#include "engine/Image.h"
#include "engine/Layer.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Texture2D.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using eng::Vec2;

namespace {

// A 100 x 50 item at (400, 240) inside a menu at the origin; records activations.
struct MenuScene {
    eng::Scene* scene = eng::Scene::create();
    eng::Menu* menu = nullptr;
    eng::MenuItem* item = nullptr;
    std::vector<eng::Object*> senders;

    MenuScene() {
        // The callback captures this, so a MenuScene must not be copied or moved and has to be
        // alive whenever its item can fire.
        item = eng::MenuItem::create([this](eng::Object* s) { senders.push_back(s); });
        item->setContentSize(eng::Size(100, 50));
        item->setPosition(400, 240);
        menu = eng::Menu::create({item});
        // With the menu at the origin, the item's position is also its place on the screen, so
        // gestures can use the same coordinates.
        menu->setPosition(0, 0);
        scene->addChild(menu);
    }
};

} // namespace

// Each case alters a fresh scene before it runs, performs one gesture and states whether exactly
// one activation must follow or none.
TEST(Menu, ItemFiresOnTouchUpInsideOnly) {
    struct Case {
        const char* name;
        std::function<void(MenuScene&)> setUp;
        std::function<void(bulwark::test::Headless&)> gesture;
        bool fires;
    };
    auto tapCentre = [](bulwark::test::Headless& h) { h.tap(400, 240); };
    // The item is centred on its position and spans x 350 to 450 and y 215 to 265: a tap at (449,
    // 264) is just inside and one at (452, 240) just outside. Scaled by 3 it spans x 250 to 550
    // and y 165 to 315, which takes in (540, 300).
    const Case cases[] = {
        {"tap inside", [](MenuScene&) {}, tapCentre, true},
        {"tap on the edge", [](MenuScene&) {}, [](bulwark::test::Headless& h) { h.tap(449, 264); },
         true},
        {"tap outside", [](MenuScene&) {}, [](bulwark::test::Headless& h) { h.tap(452, 240); },
         false},
        {"finger leaves before lifting", [](MenuScene&) {},
         [](bulwark::test::Headless& h) {
             // Ends 150 beyond the item's right edge, so the lift happens outside.
             h.drag({400, 240}, {600, 240}, 5);
         },
         false},
        {"finger leaves and comes back", [](MenuScene&) {},
         [](bulwark::test::Headless& h) {
             h.touchDown({400, 240});
             h.step();
             h.touchMove({600, 240});
             h.step();
             // Coming back over the item before lifting makes it count again; having left in
             // between does not cancel the touch.
             h.touchMove({410, 245});
             h.step();
             h.touchUp({410, 245});
             h.step();
         },
         true},
        {"lifts outside without a move event", [](MenuScene&) {},
         [](bulwark::test::Headless& h) {
             h.touchDown({400, 240});
             h.step();
             // No move event has told the menu that the finger left, so the position of the lift
             // itself must be tested.
             h.touchUp({700, 100});
             h.step();
         },
         false},
        {"disabled item", [](MenuScene& m) { m.item->setEnabled(false); }, tapCentre, false},
        {"hidden item", [](MenuScene& m) { m.item->setVisible(false); }, tapCentre, false},
        {"hidden menu", [](MenuScene& m) { m.menu->setVisible(false); }, tapCentre, false},
        {"hidden parent",
         [](MenuScene& m) {
             // The extra reference keeps the menu alive between leaving the scene and joining the
             // new parent. It is released only after addChild, when the parent holds the menu.
             m.menu->retain();
             m.scene->removeChild(m.menu, false);
             eng::Node* parent = eng::Node::create();
             parent->setVisible(false);
             parent->addChild(m.menu);
             m.menu->release();
             m.scene->addChild(parent);
         },
         tapCentre, false},
        {"disabled menu", [](MenuScene& m) { m.menu->setEnabled(false); }, tapCentre, false},
        {"menu scaled to nothing", [](MenuScene& m) { m.menu->setScale(0); }, tapCentre, false},
        {"item scaled up covers more", [](MenuScene& m) { m.item->setScale(3); },
         [](bulwark::test::Headless& h) { h.tap(540, 300); }, true},
        // The screen-wide touch catchers: an invisible item from the corner, scaled by 1000.
        {"fully transparent item", [](MenuScene& m) { m.item->setOpacity(0); }, tapCentre, true},
        {"corner item scaled by 1000 covers the screen",
         [](MenuScene& m) {
             // Anchored in the corner, the item grows only up and to the right: 100 x 50 times
             // 1000 reaches far beyond (790, 470).
             m.item->setAnchorPoint(Vec2(0, 0));
             m.item->setPosition(0, 0);
             m.item->setScale(1000);
         },
         [](bulwark::test::Headless& h) { h.tap(790, 470); }, true},
        {"paused director", [](MenuScene&) { eng::Director::getInstance()->pause(); },
         [](bulwark::test::Headless& h) {
             h.tap(400, 240);
             // The director is a shared instance, so the pause is lifted here instead of being
             // left for the next case. The tap comes first because it has to work while paused.
             eng::Director::getInstance()->resume();
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, together with the scene, so that no touch, pause or node
        // carries over.
        bulwark::test::Headless h;
        MenuScene m;
        c.setUp(m);
        h.run(m.scene);
        h.step();
        c.gesture(h);
        // An ASSERT, because senders[0] is read next. The exact count also catches an item that
        // fires twice for one tap.
        ASSERT_EQ(m.senders.size(), c.fires ? 1u : 0u);
        if (c.fires) {
            EXPECT_EQ(m.senders[0], m.item) << "the sender is the item";
        }
    }
}

TEST(Menu, HighlightsWhileTheFingerStaysAndSwallowsWhatItClaims) {
    bulwark::test::Headless h;
    MenuScene m;
    // A touch layer below the menu sees only touches the menu does not claim.
    struct Below : eng::Layer {
        int began = 0;
        // Hands the layer to the autorelease pool after init, so the scene's reference is what
        // keeps it once it has been added.
        static Below* create() {
            auto* l = new Below();
            l->init();
            l->autorelease();
            return l;
        }
        void registerWithTouchDispatcher() override {
            eng::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, 0, true);
        }
        bool touchBegan(eng::Touch*) override {
            // Counts the touches that get past the menu.
            ++began;
            return true;
        }
    };
    Below* below = Below::create();
    below->setTouchEnabled(true);
    // The menu was added without a z order, so -1 puts this layer beneath it.
    m.scene->addChild(below, -1);
    h.run(m.scene);
    h.step();

    h.touchDown({400, 240});
    h.step();
    EXPECT_TRUE(m.item->isSelected());
    // Sliding off takes the highlight away but does not end the touch; moving back to (400, 250),
    // inside the item's 215 to 265, brings it back.
    h.touchMove({700, 240});
    h.step();
    EXPECT_FALSE(m.item->isSelected());
    h.touchMove({400, 250});
    h.step();
    EXPECT_TRUE(m.item->isSelected());
    h.touchUp({400, 250});
    h.step();
    EXPECT_FALSE(m.item->isSelected());
    EXPECT_EQ(m.senders.size(), 1u);
    // Still 0 although the finger spent a while at (700, 240), away from the item: a claimed touch
    // stays with the menu until it is lifted.
    EXPECT_EQ(below->began, 0);

    // Nothing of the menu lies at (100, 100), so the touch passes to the layer, which shows that
    // the menu claims touches on its item and not on the whole screen.
    h.tap(100, 100);
    EXPECT_EQ(below->began, 1);
    EXPECT_EQ(m.senders.size(), 1u);
}

TEST(Menu, ToggleAdvancesBeforeItsCallback) {
    bulwark::test::Headless h;
    // Bare items with nothing but a size are enough, as the toggle needs an area to hit and no
    // picture.
    eng::MenuItem* off = eng::MenuItem::create();
    off->setContentSize(eng::Size(60, 60));
    eng::MenuItem* on = eng::MenuItem::create();
    on->setContentSize(eng::Size(60, 60));
    std::vector<unsigned> seen;
    // Declared ahead of create because the callback captures it by reference; it is read only at a
    // tap, after the assignment.
    eng::MenuItemToggle* toggle = nullptr;
    toggle = eng::MenuItemToggle::create(
        [&](eng::Object* sender) {
            EXPECT_EQ(sender, toggle);
            seen.push_back(toggle->getSelectedIndex());
        },
        {off, on});
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
    EXPECT_EQ(toggle->getSelectedItem(), off);
    toggle->setPosition(200, 200);
    eng::Menu* menu = eng::Menu::create({toggle});
    menu->setPosition(0, 0);
    eng::Scene* scene = eng::Scene::create();
    scene->addChild(menu);
    h.run(scene);
    h.step();
    h.tap(200, 200);
    h.tap(200, 200);
    h.tap(200, 200);
    // The callback sees the new state: starting from 0, three taps give 1, 0, 1. Calling it before
    // the advance would give 0, 1, 0.
    EXPECT_EQ(seen, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(toggle->getSelectedItem(), on);
    // A callback that sets the state it wants wins (the HUD's springing-back buttons).
    toggle->setCallback([&](eng::Object*) { toggle->setSelectedIndex(0); });
    h.tap(200, 200);
    EXPECT_EQ(toggle->getSelectedIndex(), 0u);
}

TEST(Menu, ImageItemShowsItsLooksAndACallbackMayRemoveTheMenu) {
    bulwark::test::Headless h;
    // The references keep the textures alive for the whole test; red and grey are used again for
    // the second item, after the first menu has left the scene.
    eng::Ref<eng::Texture2D> red =
        eng::Texture2D::createWithImage(eng::Image::filled(40, 20, {255, 0, 0, 255}));
    eng::Ref<eng::Texture2D> green =
        eng::Texture2D::createWithImage(eng::Image::filled(40, 20, {0, 255, 0, 255}));
    eng::Ref<eng::Texture2D> grey =
        eng::Texture2D::createWithImage(eng::Image::filled(40, 20, {128, 128, 128, 255}));
    eng::Scene* scene = eng::Scene::create();
    // Filled in only after the item exists, since the menu is built from the item. The callback
    // reads it by reference when it fires.
    eng::Menu* menu = nullptr;
    eng::MenuItemSprite* item = eng::MenuItemSprite::create(
        eng::Sprite::createWithTexture(red.get()), eng::Sprite::createWithTexture(green.get()),
        eng::Sprite::createWithTexture(grey.get()),
        [&](eng::Object*) { menu->removeFromParent(); });
    ASSERT_NE(item, nullptr);
    // The item takes its size from the normal sprite, here the 40 x 20 texture, and that is the
    // area that can be touched.
    EXPECT_EQ(item->getContentSize(), eng::Size(40, 20));
    item->setPosition(400, 240);
    menu = eng::Menu::create({item});
    eng::Ref<eng::Menu> keep(menu); // to look at it after the callback removed it
    menu->setPosition(0, 0);
    scene->addChild(menu);
    h.run(scene);
    h.step();
    // Fetches the frame afresh at each call, so it shows the state after the latest step.
    auto centre = [&] { return h.frame().pixelAtDesign(400, 240); };
    EXPECT_GT(centre().r, 200);
    h.touchDown({400, 240});
    h.step();
    EXPECT_GT(centre().g, 200) << "pressed look";
    h.touchUp({400, 240});
    h.step();
    EXPECT_EQ(menu->getParent(), nullptr) << "the callback removed the menu";
    // The sum rules out all three looks at once: red and green would add up to about 255 and grey
    // to about 256.
    EXPECT_LT(centre().r + centre().g, 60);

    // This item is never put on screen, so the visible flags of its pictures are read directly.
    // Leaving out the pressed picture is allowed.
    eng::MenuItemSprite* disabled =
        eng::MenuItemSprite::create(eng::Sprite::createWithTexture(red.get()), nullptr,
                                    eng::Sprite::createWithTexture(grey.get()));
    disabled->setEnabled(false);
    EXPECT_TRUE(disabled->getDisabledImage()->isVisible());
    EXPECT_FALSE(disabled->getNormalImage()->isVisible());
    // Without its normal picture no item is made at all; the caller gets null.
    EXPECT_EQ(eng::MenuItemImage::create("no-such-picture.png", ""), nullptr);
}

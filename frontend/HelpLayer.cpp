/*
 * Builds the help screen and wires a tap to the main menu. init stacks a background, a pulsing
 * hint and a see-through button in that order, and the button's callback is OnBack, which plays a
 * sound and changes scene. A background or hint that cannot be made is left out, while a failed
 * Layer::init ends the set-up.
 */
#include "frontend/HelpLayer.h"

#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/actions/Interval.h"
#include "frontend/FrontEndButtons.h"
#include "sound/GameSound.h"

namespace {
constexpr eng::Vec2 kScreenCentre{400, 240};
constexpr int kButtonSound = 0;
// A 32 px picture scaled this much covers the screen.
constexpr float kCatcherScale = 200;
} // namespace

eng::Scene* createHelpScene() {
    return sceneWith(HelpLayer::create());
}

HelpLayer* HelpLayer::create() {
    return eng::createAutoreleased<HelpLayer>();
}

bool HelpLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        "chengjiulingqu/ccmainlayer.plist");
    if (eng::Sprite* bg = eng::Sprite::create("chengjiulingqu/help_bg.jpg")) {
        bg->setPosition(kScreenCentre);
        addChild(bg);
    }
    if (eng::Sprite* hint = eng::Sprite::create("backfont.png")) {
        hint->setPosition(400, 25);
        // Each fade takes 0.66 s, so one pulse lasts 1.32 s; the hint dims to 66 of 255 and never
        // vanishes.
        hint->runAction(eng::RepeatForever::create(eng::Sequence::create(
            {eng::FadeTo::create(0.66f, 66), eng::FadeTo::create(0.66f, 255)})));
        addChild(hint);
    }
    eng::MenuItem* catcher = imageButton("ball.png", eng::menuCallback(this, &HelpLayer::OnBack));
    if (catcher != nullptr) {
        catcher->setScale(kCatcherScale);
        catcher->setCascadeOpacityEnabled(true);
        // Hidden by opacity rather than setVisible(false), so the item remains a visible node to
        // its menu.
        catcher->setOpacity(0);
    }
    addChild(singleButtonMenu(catcher, kScreenCentre));
    setKeypadEnabled(true);
    return true;
}

void HelpLayer::OnBack(eng::Object* sender) {
    (void)sender;
    GameSound::PlayEddects(kButtonSound);
    goToScene(createMainMenuScene());
}

void HelpLayer::keyBackClicked() {
    QuitGame(0);
}

/*
 * Builds the screen for a lost battle and leads back to the main menu. init() adds its parts in
 * drawing order: a touch blocker, a dark veil, the panel and its pictures, the money counter, then
 * the button menu; a sprite or counter that cannot be made is left out. It ends by turning on the
 * back key and telling the host. From there OnBack() changes the scene, while keyBackClicked()
 * turns to the host.
 */
#include "results/Game_Over_Layer.h"

#include "app/GameData.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/actions/Interval.h"
#include "results/TouchBlocker.h"
#include "sound/GameSound.h"

#include <cstdio>

namespace {

constexpr int kHostCodeGameOver = 202;
constexpr int kSoundButton = 0;
constexpr float kFadeInTime = 0.26f;
constexpr float kStarX[3] = {390, 451, 512};
constexpr float kStarY = 212;

// Returns null when the sprite cannot be made, and then adds nothing; fadeIn() accepts that null,
// so the two calls can be nested.
eng::Sprite* addFrame(eng::Node* parent, const char* frame, const eng::Vec2& at) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (sprite != nullptr) {
        sprite->setPosition(at);
        parent->addChild(sprite);
    }
    return sprite;
}

void fadeIn(eng::Sprite* sprite) {
    if (sprite != nullptr) {
        // Hidden before the action starts, so that the sprite is not shown at full opacity first.
        sprite->setOpacity(0);
        sprite->runAction(eng::FadeIn::create(kFadeInTime));
    }
}

} // namespace

Game_Over_Layer* Game_Over_Layer::create() {
    return eng::createAutoreleased<Game_Over_Layer>();
}

bool Game_Over_Layer::init() {
    if (!Layer::init()) {
        return false;
    }
    CanvasIndex = 60;
    // Nothing under this screen can be touched.
    if (eng::Menu* blocker = createTouchBlocker()) {
        addChild(blocker);
    }
    frameCache_ = eng::SpriteFrameCache::getInstance();
    // Must come before the addFrame() calls, which look the frames up by name.
    frameCache_->addSpriteFramesWithFile("chengjiulingqu/ccmainlayer.plist");
    addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 120}));
    const eng::Size win = eng::Director::getInstance()->getWinSize();
    addFrame(this, "overlayerdi.png", eng::Vec2(win.width / 2, win.height / 2));
    addFrame(this, "shibai.png", eng::Vec2(325, 347));
    fadeIn(addFrame(this, "pingjia.png", eng::Vec2(305, 212)));
    for (float x : kStarX) {
        fadeIn(addFrame(this, "over_xingxing.png", eng::Vec2(x, kStarY)));
    }
    char money[32] = {};
    // The format pads to two places: 7 becomes a space and 7, while 120 stays as it is.
    std::snprintf(money, sizeof money, "%2d", g_GameMoney);
    if (eng::LabelAtlas* counter =
            eng::LabelAtlas::create(money, "chengjiulingqu/number.png", 11, 16, '0')) {
        counter->setPosition(486, 324);
        addChild(counter);
    }
    eng::MenuItemImage* toMenu =
        eng::MenuItemImage::create("fanhuizhucaidananniu.png", "fanhuizhucaidananniu.png",
                                   eng::menuCallback(this, &Game_Over_Layer::OnBack));
    if (toMenu != nullptr) {
        toMenu->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        toMenu->setPosition(0, 0);
        eng::Menu* menu = eng::Menu::create({toMenu});
        menu->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        menu->setPosition(400, 100);
        addChild(menu);
    }
    setKeypadEnabled(true);
    setSMS(kHostCodeGameOver);
    return true;
}

void Game_Over_Layer::OnBack(eng::Object* /*sender*/) {
    GameSound::PlayEddects(kSoundButton);
    // Undoes a pause of the director before the scene changes, so that the main menu does not
    // start frozen.
    eng::Director::getInstance()->resume();
    goToScene(createMainMenuScene());
}

void Game_Over_Layer::keyBackClicked() {
    QuitGame(0);
}

eng::Layer* createGameOverScreen() {
    return Game_Over_Layer::create();
}

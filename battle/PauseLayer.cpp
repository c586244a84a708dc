/*
 * Freezes the game through the director and offers a way on or out. init records whether the
 * battle layer was already paused before it stops the director, and onCont uses that record to
 * decide whether the layer may run again. There are thus two separate pauses, the director's and
 * the battle layer's, and onCont must undo the first but not always the second.
 */
#include "battle/PauseLayer.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/OverlayParts.h"
#include "engine/Director.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/Scheduler.h"

namespace {

constexpr int kCanvasPause = 40;
constexpr int kCanvasBattle = 20;
constexpr uint8_t kDimOpacity = 140;
constexpr eng::Vec2 kContinuePos(300, 170);
constexpr eng::Vec2 kMenuPos(650, 170);

} // namespace

PauseLayer::PauseLayer() {
    Singleton<Global>::instance()->pauseLayer = this;
}

PauseLayer::~PauseLayer() {
    Global* global = Singleton<Global>::instance();
    // A newer pause screen may already be registered, and its entry must survive this destructor.
    if (global->pauseLayer == this) {
        global->pauseLayer = nullptr;
    }
}

PauseLayer* PauseLayer::creatPauseLayer() {
    return eng::createAutoreleased<PauseLayer>();
}

bool PauseLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    CanvasIndex = kCanvasPause;
    addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, kDimOpacity}));
    // Lies below the menu added later, so the two buttons still receive their touches.
    addChild(battleTouchBlocker());

    eng::MenuItem* cont = battleFrameButton("pause_in.png", "pause_in_1.png",
                                            eng::menuCallback(this, &PauseLayer::onCont));
    cont->setPosition(kContinuePos);
    eng::MenuItem* back = battleFrameButton("pause_back.png", "pause_back_1.png",
                                            eng::menuCallback(this, &PauseLayer::onBack));
    back->setPosition(kMenuPos);
    eng::Menu* menu = eng::Menu::create({cont, back});
    menu->setPosition(eng::Vec2(0, 0));
    addChild(menu);

    setKeypadEnabled(true);
    scheduleUpdate();
    // Last, so that a pause screen that fails to build leaves the director running.
    eng::Director* director = eng::Director::getInstance();
    if (eng::Layer* battle = Singleton<Global>::instance()->gameLayer) {
        // Must be read before the director pauses. With a gun list open this is true, and onCont
        // then leaves the battle layer stopped until the list closes.
        battleWasPaused_ = director->getScheduler()->isTargetPaused(battle);
    }
    director->pause();
    return true;
}

void PauseLayer::update(float dt) {
    (void)dt;
}

void PauseLayer::keyBackClicked() {
    QuitGame(0);
}

void PauseLayer::onCont(eng::Object* sender) {
    (void)sender;
    CanvasIndex = kCanvasBattle;
    if (!battleWasPaused_) {
        resumeGameLayer();
    }
    eng::Director::getInstance()->resume();
    // Kept alive to the end of the frame: this runs inside one of its buttons.
    retain();
    autorelease();
    removeFromParentAndCleanup(true);
}

void PauseLayer::onBack(eng::Object* sender) {
    (void)sender;
    // The director was paused by init and would stay so across the scene change, leaving the main
    // menu frozen.
    eng::Director::getInstance()->resume();
    goToScene(createMainMenuScene());
}

eng::Layer* createPauseScreen() {
    return PauseLayer::creatPauseLayer();
}

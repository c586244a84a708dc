/*
 * Plays a title card: four pictures start at scale 0 and enter in turn, after which the main menu
 * scene replaces the card. init places the pictures and starts the first step; each step hands its
 * successor to an action sequence as a callback, so showVehicle, showBoy, showGirl, showTitle and
 * toMainMenu run in that order. No update method drives the chain, so a step that did not call its
 * successor would leave the card standing.
 */
#include "frontend/CGLayer.h"

#include "app/Global.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "sound/GameSound.h"
#include "sound/SoundSwitches.h"

namespace {

constexpr const char* kAtlas = "chengjiulingqu/ccmainlayer.plist";
constexpr float kGrowTime = 0.36f;
constexpr float kWalkTime = 1.36f;

// Picture, start position (all start at scale 0), and where it settles.
struct Entrance {
    const char* frame;
    eng::Vec2 start;
    eng::Vec2 end;
};
constexpr Entrance kVehicle{"che.png", {171, 291}, {289, 223}};
constexpr Entrance kBoy{"boy.png", {1000, 160}, {636, 160}};
// Start and end are equal because showTitle only scales this picture and never moves it.
constexpr Entrance kTitle{"name.png", {503, 372}, {503, 372}};
constexpr Entrance kGirl{"gril.png", {-250, 230}, {262, 230}};

eng::Sprite* placeAtScaleZero(eng::Node* parent, const Entrance& e) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(e.frame);
    if (sprite != nullptr) {
        sprite->setPosition(e.start);
        sprite->setScale(0);
        parent->addChild(sprite);
    }
    return sprite;
}

// Grows `sprite` to full size while it walks to its spot in `walk` seconds, then calls `next`.
// A missing picture still lets the card go on.
void growIn(eng::Node* owner, eng::Sprite* sprite, const Entrance& e, float walk,
            std::function<void()> next) {
    auto* then = eng::CallFunc::create(std::move(next));
    if (sprite == nullptr) {
        // The wait runs on the owner and lasts as long as the walk would have, so the later
        // pictures keep their timing.
        owner->runAction(eng::Sequence::create({eng::DelayTime::create(walk), then}));
        return;
    }
    // Spawn lasts as long as its longer part: with a walk of 1.36 s the picture is full size after
    // 0.36 s and moves on for another second before `next` runs.
    sprite->runAction(eng::Sequence::create({
        eng::Spawn::create(
            {eng::ScaleTo::create(kGrowTime, 1.0f), eng::MoveTo::create(walk, e.end)}),
        then,
    }));
}

} // namespace

eng::Scene* createTitlePictureScene() {
    return CGLayer::scene();
}

eng::Scene* CGLayer::scene() {
    return sceneWith(create());
}

CGLayer* CGLayer::create() {
    auto* layer = new CGLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

CGLayer::~CGLayer() {
    Global* global = Singleton<Global>::instance();
    // Another title card may have registered itself before this one is destroyed; the test keeps
    // its entry in the slot.
    if (global->cgLayer == this) {
        global->cgLayer = nullptr;
    }
}

bool CGLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    Singleton<Global>::instance()->cgLayer = this;
    // The atlas has to be loaded before placeAtScaleZero looks up its frames by name.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    switchSoundOn();
    GameSound::MusicPlay(1, true); // starts only when nothing plays

    if (eng::Sprite* background = eng::Sprite::create("chengjiulingqu/cglayer_bg.jpg")) {
        background->setPosition(400, 240);
        addChild(background);
    }
    vehicle_ = placeAtScaleZero(this, kVehicle);
    boy_ = placeAtScaleZero(this, kBoy);
    title_ = placeAtScaleZero(this, kTitle);
    girl_ = placeAtScaleZero(this, kGirl);
    if (eng::Sprite* veil = eng::Sprite::create("chengjiulingqu/touming.png")) {
        veil->setPosition(400, 240);
        addChild(veil);
    }
    setKeypadEnabled(true);
    showVehicle();
    return true;
}

void CGLayer::showVehicle() {
    growIn(this, vehicle_, kVehicle, kGrowTime, [this] { showBoy(); });
}

void CGLayer::showBoy() {
    growIn(this, boy_, kBoy, kWalkTime, [this] { showGirl(); });
}

void CGLayer::showGirl() {
    growIn(this, girl_, kGirl, kWalkTime, [this] { showTitle(); });
}

void CGLayer::showTitle() {
    auto* then = eng::CallFunc::create([this] { toMainMenu(); });
    if (title_ == nullptr) {
        // The wait equals the length of the sequence below, 0.36 + 0.2 + 0.1 + 0.2 + 0.1 = 0.96 s;
        // change both together.
        runAction(eng::Sequence::create({eng::DelayTime::create(kGrowTime + 0.6f), then}));
        return;
    }
    title_->runAction(eng::Sequence::create({
        eng::ScaleTo::create(kGrowTime, 1.0f),
        eng::ScaleTo::create(0.2f, 0.6f),
        eng::ScaleTo::create(0.1f, 1.0f),
        eng::ScaleTo::create(0.2f, 0.6f),
        eng::ScaleTo::create(0.1f, 1.0f),
        then,
    }));
}

void CGLayer::toMainMenu() {
    goToScene(createMainMenuScene());
    switchSoundOn();
    GameSound::PlayEddects(0);
}

void CGLayer::keyBackClicked() {
    QuitGame(0);
}

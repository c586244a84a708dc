/*
 * Runs the screen shown after a won battle: it stores the rating and any unlocks, then plays a
 * chain of timed steps that pays the star coins and ends with the replay and next buttons. init()
 * copies the level and rating into members first, because recordProgress() can move g_GameLevel
 * on. Most steps start an action whose closing CallFunc names the next step: next1, next2 and
 * next5 lead into one to three star steps, and the last star's coin flight leads to next9 and
 * next10. When a picture or label that carries the chain cannot be made, its successor is still
 * run, so the chain goes on.
 */
#include "results/SuccessLayer.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/LevelOpenTable.h"
#include "app/ProgressKeys.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "results/TouchBlocker.h"
#include "sound/GameSound.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Scene and level numbers count from 0, so these two limits mean five scenes of eight levels.
constexpr int kLastScene = 4;
constexpr int kLastLevel = 7;
constexpr int kCoinsPerStar = 50;
// Sent by next10() when the 0-based level index is odd, that is after the second, fourth, sixth
// and eighth level of a scene.
constexpr int kHostCodeAfterEvenLevel = 202;

// Star slots, left to right; the stars land on them.
constexpr float kStarX[3] = {390, 451, 512};
constexpr float kStarY = 212;
// Where each star's "50" starts its flight: next6, next7, then next8 by rating 1, 2, 3.
constexpr eng::Vec2 kCoinFlightStart[2] = {{340, 162}, {441, 202}};
// Indexed by rating - 1: a two-star win starts its last flight at {441, 202}, close to the second
// star.
constexpr eng::Vec2 kLastCoinFlightStart[3] = {{380, 202}, {441, 202}, {502, 202}};
constexpr eng::Vec2 kCoinFlightEnd{496, 334};
constexpr float kCoinFlightTime = 1.0f;
constexpr eng::Vec2 kCoinIconPos{466, 335};
constexpr eng::Vec2 kCoinCounterPos{486, 324};
constexpr eng::Vec2 kBannerPos{325, 347};
constexpr eng::Vec2 kCaptionPos{305, 212};
constexpr float kFadeInTime = 0.26f;
constexpr float kStarDropTime = 0.36f;
constexpr float kShakeDepth = 26;

// The two buttons: screw and start place, then where the button moves.
constexpr eng::Vec2 kReplayStart{231, 168};
constexpr eng::Vec2 kNextStart{552, 168};
constexpr eng::Vec2 kReplayEnd{310, 100};
constexpr eng::Vec2 kNextEnd{490, 100};
// Three full turns plus 270 degrees, so a screw comes to rest looking as it would at 270.
constexpr float kScrewTurn = 1350; // the end angle, degrees, reached in 0.9 s

// Sound effects of this screen (sound/GameSound.h ids).
constexpr int kSoundButton = 0;
constexpr int kSoundCounter = 3;
constexpr int kSoundStar = 4;
constexpr int kSoundCoin = 5;
constexpr int kSoundButtons = 9;

// The all-clear banner: frames "allPass0.png" … "allPass5.png" of the effects atlas, each
// shown 0.8 s, once, at the centre above everything.
constexpr const char* kAllPassAtlas = "gameTxList.plist";
constexpr int kAllPassFrames = 6;
constexpr float kAllPassDelay = 0.8f;
constexpr int kAllPassZ = 1000;

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

// The value is padded to two places: 50 gives "50" and 7 gives " 7". Callers check the result for
// null and carry on without the label.
eng::LabelAtlas* digitLabel(int value) {
    char text[32] = {};
    std::snprintf(text, sizeof text, "%2d", value);
    return eng::LabelAtlas::create(text, "chengjiulingqu/number.png", 11, 16, '0');
}

// Each pair is a duration and the absolute scale reached at its end, played in order; then follows
// the last one. The panel's {0.28, 1.2}, {0.1, 0.8}, {0.05, 1.0} overshoots, dips and settles, so
// its follow-up runs after 0.43 s.
eng::Sequence* scaleSequence(std::initializer_list<std::pair<float, float>> steps,
                             eng::FiniteTimeAction* then) {
    std::vector<eng::FiniteTimeAction*> actions;
    for (const auto& [time, scale] : steps) {
        actions.push_back(eng::ScaleTo::create(time, scale));
    }
    actions.push_back(then);
    return eng::Sequence::create(actions);
}

// The opacity is zeroed first so that the node is not drawn solid before the fade begins.
void fadeIn(eng::Node* node) {
    node->setOpacity(0);
    node->runAction(eng::FadeIn::create(kFadeInTime));
}

/// The all-clear banner over the screen; it removes itself when its frames are done. It is
/// the battle's effect 33 (it also stores the game state, as every effect does).
void addAllPassBanner(eng::Node* parent) {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    // The atlas has to be loaded before the frames are looked up by name below.
    cache->addSpriteFramesWithFile(kAllPassAtlas);
    eng::Sprite* banner = eng::Sprite::createWithSpriteFrameName("allPass0.png");
    if (banner != nullptr) {
        // Frame 0, the picture it starts with, is shown its 0.8 s too, as in the battle.
        std::vector<eng::SpriteFrame> frames;
        for (int i = 0; i < kAllPassFrames; ++i) {
            char name[32] = {};
            std::snprintf(name, sizeof name, "allPass%d.png", i);
            eng::SpriteFrame frame = cache->spriteFrameByName(name);
            // A missing frame is left out and the others still play.
            if (frame.valid()) {
                frames.push_back(frame);
            }
        }
        banner->setPosition(400, 240);
        parent->addChild(banner, kAllPassZ);
        // With all six frames the banner stays 6 x 0.8 = 4.8 s before it removes itself.
        eng::Animation* animation = eng::Animation::createWithSpriteFrames(frames, kAllPassDelay);
        banner->runAction(
            eng::Sequence::createWith(eng::Animate::create(animation), eng::RemoveSelf::create()));
    }
    // Outside the test on purpose of order: the state is stored even when the banner picture is
    // missing.
    g_saveData();
}

} // namespace

SuccessLayer* SuccessLayer::create() {
    return eng::createAutoreleased<SuccessLayer>();
}

SuccessLayer::~SuccessLayer() {
    Global* global = Singleton<Global>::instance();
    // Cleared only while it still names this layer, so a later screen that has registered itself
    // keeps its entry.
    if (global->successLayer == this) {
        global->successLayer = nullptr;
    }
}

int SuccessLayer::starRating(int smlLevel, float roleHP) {
    if (smlLevel <= 2) {
        return 3;
    }
    if (roleHP >= 0.76f) {
        return 3;
    }
    return roleHP >= 0.6f ? 2 : 1;
}

bool SuccessLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    CanvasIndex = 50;
    level_ = g_GameLevel;
    smlLevel_ = g_GameSmlLevel;
    // The copies above and this rating must be taken before recordProgress(), which may advance
    // g_GameLevel and stores the rating.
    rating_ = starRating(smlLevel_, g_GameRoleHP);
    recordProgress();
    buildScreen();
    return true;
}

// Stars and unlocking, stored at once: the last level of the game on every completion, the
// newest level only the first time, and the next scene after a scene's eighth level.
void SuccessLayer::recordProgress() {
    const int s = level_;
    const int k = smlLevel_;
    // There is no return here: the code goes on so that the all-clear banner below can be reached.
    if (s == kLastScene && k == kLastLevel) {
        store()->setInteger(starKey(s, k), rating_);
        NvWangMoShi = 1;
        store()->setInteger("NvWangMoShi", 1);
        store()->flush();
    }
    // Finishing scene s stores s + 1 here, so the value is also the index of the newest open
    // scene. After scene 0 is finished it is 1, and a replay in scene 0 leaves at the test below
    // with its stored stars unchanged.
    const int scenesDone = store()->getInteger(sceneCountKey(), 0);
    if (k < 0 || k > kLastLevel || s < 0 || s > kLastScene || s < scenesDone) {
        return;
    }
    const int levelsDone = store()->getInteger(sceneProgressKey(s), 0);
    // True only for a level not yet counted. Winning level 2 with a count of 2 stores its stars
    // and a count of 3; winning it again compares 2 with 3 and keeps the first rating.
    if (k >= levelsDone) {
        if (k < kLastLevel) {
            store()->setInteger(starKey(s, k), rating_);
            store()->setInteger(sceneProgressKey(s), k + 1);
            // The count is not raised for the last level, so it stays at 7 here and the banner
            // returns on each later completion.
            store()->flush();
        } else if (s == kLastScene) {
            addAllPassBanner(this);
        }
    }
    // Example: winning level 7 of scene 1 sets g_GameLevel and the scene count to 2, zeroes the
    // progress of scene 2 and opens its first level. The scene count then makes replays of scene 1
    // return early, so this reset cannot wipe progress made in scene 2 later.
    if (k == kLastLevel && s < kLastScene) {
        g_GameLevel = s + 1;
        store()->setInteger(sceneCountKey(), s + 1);
        store()->setInteger(sceneProgressKey(s + 1), 0);
        store()->setInteger(starKey(s, k), rating_);
        store()->flush();
        openLevel(s + 1, 0);
    }
}

void SuccessLayer::buildScreen() {
    // Nothing under this screen can be touched.
    if (eng::Menu* blocker = createTouchBlocker()) {
        addChild(blocker);
    }
    Singleton<Global>::instance()->successLayer = this;
    frameCache_ = eng::SpriteFrameCache::getInstance();
    // Must come before the panel and the sprites of the later steps, which are created by frame
    // name.
    frameCache_->addSpriteFramesWithFile("chengjiulingqu/ccmainlayer.plist");
    addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, 120}));

    if (eng::Sprite* panel = eng::Sprite::createWithSpriteFrameName("overlayerdi.png")) {
        const eng::Size win = eng::Director::getInstance()->getWinSize();
        panel->setPosition(win.width / 2, win.height / 2);
        panel->setScale(0);
        addChild(panel);
        // The panel grows from nothing, and the chain starts only once it has settled.
        panel->runAction(scaleSequence({{0.28f, 1.2f}, {0.1f, 0.8f}, {0.05f, 1.0f}},
                                       eng::CallFunc::create(this, &SuccessLayer::next1)));
    } else {
        next1(); // without the panel the chain still pays out and offers its buttons
    }
    setKeypadEnabled(true);
    scheduleUpdate();
}

void SuccessLayer::next1() {
    // Handed to exactly one runner, the banner or else the layer itself, so next2() is reached
    // once either way.
    eng::FiniteTimeAction* then = eng::CallFunc::create(this, &SuccessLayer::next2);
    if (eng::Sprite* banner = eng::Sprite::createWithSpriteFrameName("shengli.png")) {
        banner->setPosition(kBannerPos);
        banner->setScale(0);
        addChild(banner);
        banner->runAction(scaleSequence({{0.35f, 1.5f}, {0.1f, 0.8f}, {0.08f, 1.0f}}, then));
    } else {
        runAction(then);
    }
    // The caption and the empty slots fade in beside the banner; nothing waits for them, so a
    // missing one does not hold up the chain.
    if (eng::Sprite* caption = eng::Sprite::createWithSpriteFrameName("pingjia.png")) {
        caption->setPosition(kCaptionPos);
        addChild(caption);
        fadeIn(caption);
    }
    for (float x : kStarX) {
        if (eng::Sprite* slot = eng::Sprite::createWithSpriteFrameName("over_xingxing.png")) {
            slot->setPosition(x, kStarY);
            addChild(slot);
            fadeIn(slot);
        }
    }
    frameCache_->addSpriteFramesWithFile("chengjiulingqu/jinbi.plist");
    eng::SpriteBatchNode* coins = eng::SpriteBatchNode::create("chengjiulingqu/jinbi.png");
    coinIcon_ = eng::Sprite::createWithSpriteFrameName("jinbi0.png");
    // The icon is drawn through the batch node, so it is shown only when both could be made.
    if (coins != nullptr && coinIcon_ != nullptr) {
        coinIcon_->setPosition(kCoinIconPos);
        coins->addChild(coinIcon_);
        addChild(coins);
        fadeIn(coinIcon_);
    }
}

void SuccessLayer::next2() {
    GameSound::PlayEddects(kSoundCounter);
    eng::FiniteTimeAction* then = eng::CallFunc::create(this, &SuccessLayer::next5);
    // Shows the money before this win's star coins; addCoins() rewrites the text as each flight
    // lands.
    coinCounter_ = digitLabel(g_GameMoney);
    if (coinCounter_ == nullptr) {
        runAction(then);
        return;
    }
    coinCounter_->setAnchorPoint(eng::Vec2(0, 0));
    coinCounter_->setPosition(kCoinCounterPos);
    coinCounter_->setScale(3);
    addChild(coinCounter_);
    coinCounter_->runAction(scaleSequence({{0.15f, 0.8f}, {0.1f, 1.0f}}, then));
}

void SuccessLayer::next5() {
    // The last star must always land in next8(), which alone leads to the buttons, so a one-star
    // win skips next6() and next7().
    addStar(kStarX[0], rating_ == 1 ? &SuccessLayer::next8 : &SuccessLayer::next6);
}

// Runs as the first star lands. The second star starts falling while the first coins are still in
// the air: a drop takes 0.36 s and a flight 1 s, so a three-star win pays at about 1.0, 1.36 and
// 1.72 s from here. The last flight therefore lands last, and the buttons wait for the full
// payment.
void SuccessLayer::next6() {
    GameSound::PlayEddects(kSoundStar);
    shake();
    addSparkle(eng::Vec2(kStarX[0], kStarY));
    addCoinFlight(kCoinFlightStart[0], &SuccessLayer::add_qian1, false);
    addStar(kStarX[1], rating_ == 2 ? &SuccessLayer::next8 : &SuccessLayer::next7);
}

void SuccessLayer::next7() {
    GameSound::PlayEddects(kSoundStar);
    shake();
    addSparkle(eng::Vec2(kStarX[1], kStarY));
    addCoinFlight(kCoinFlightStart[1], &SuccessLayer::add_qian2, false);
    addStar(kStarX[2], &SuccessLayer::next8);
}

// The closing star step for every rating. A rating of 2 puts the sparkle at x = 451, the second
// slot.
void SuccessLayer::next8() {
    GameSound::PlayEddects(kSoundStar);
    shake();
    addCoinFlight(kLastCoinFlightStart[rating_ - 1], &SuccessLayer::add_qian3, true);
    addSparkle(eng::Vec2(kStarX[rating_ - 1], kStarY));
}

void SuccessLayer::add_qian1(eng::Node* label) {
    addCoins(label);
}

void SuccessLayer::add_qian2(eng::Node* label) {
    addCoins(label);
}

void SuccessLayer::add_qian3(eng::Node* label) {
    addCoins(label);
}

// The step after the last coins are paid; it goes straight on to the buttons.
void SuccessLayer::OnChouJiangLayer() {
    next9();
}

void SuccessLayer::next9() {
    GameSound::PlayEddects(kSoundButtons);
    for (const eng::Vec2& at : {kReplayStart, kNextStart}) {
        if (eng::Sprite* screw = eng::Sprite::createWithSpriteFrameName("luosi.png")) {
            screw->setPosition(at);
            // Mirrors the right-hand screw. The exact comparison works because at is a copy of one
            // of the two constants.
            screw->setFlipX(at.x == kNextStart.x);
            addChild(screw);
            screw->runAction(eng::RotateTo::create(0.9f, kScrewTurn));
        }
    }
    struct Button {
        const char* normal;
        const char* pressed;
        void (SuccessLayer::*call)(eng::Object*);
        eng::Vec2 start, end;
        // The member that receives the menu, so that next10() can enable it later.
        eng::Menu** slot;
    };
    const Button buttons[2] = {
        {"chongxinlai.png", "chongxinlai2.png", &SuccessLayer::OnBack, kReplayStart, kReplayEnd,
         &replayMenu_},
        {"xiayiguan.png", "xiayiguan2.png", &SuccessLayer::OnNext, kNextStart, kNextEnd,
         &nextMenu_},
    };
    buttonsShown_ = 0;
    for (const Button& b : buttons) {
        eng::MenuItemImage* item = eng::MenuItemImage::create(b.normal, b.pressed, b.normal,
                                                              eng::menuCallback(this, b.call));
        eng::Menu* menu = eng::Menu::create({item});
        *b.slot = menu;
        menu->setAnchorPoint(eng::Vec2(0, 0));
        menu->setPosition(b.start);
        // Stays off until both buttons have finished growing; next10() turns them on together.
        menu->setEnabled(false);
        menu->setScale(0);
        addChild(menu);
        // The move ends after 0.26 s but the scaling takes 0.36 + 0.15 + 0.08 = 0.59 s, and only
        // the scaling reports to buttonAppeared().
        menu->runAction(eng::Spawn::createWith(
            eng::MoveTo::create(0.26f, b.end),
            scaleSequence({{0.36f, 1.5f}, {0.15f, 0.8f}, {0.08f, 1.0f}},
                          eng::CallFunc::create(this, &SuccessLayer::buttonAppeared))));
    }
}

void SuccessLayer::buttonAppeared() {
    // Each menu reports once, and the second report goes on; buttonsShown_ was zeroed before
    // either action started.
    if (++buttonsShown_ == 2) {
        next10();
    }
}

void SuccessLayer::next10() {
    if (replayMenu_ != nullptr) {
        replayMenu_->setEnabled(true);
    }
    if (nextMenu_ != nullptr) {
        nextMenu_->setEnabled(true);
    }
    if (smlLevel_ % 2 == 1) {
        setSMS(kHostCodeAfterEvenLevel);
    }
}

// After a win of level 7 in scene 1 the global already says scene 2, so both numbers are put back
// from the copies made in init().
void SuccessLayer::OnBack(eng::Object* /*sender*/) {
    CanvasIndex = 20;
    GameSound::PlayEddects(kSoundButton);
    // Opening the next scene moved g_GameLevel on; the replay is of the level just won.
    g_GameLevel = level_;
    g_GameSmlLevel = smlLevel_;
    goToScene(createBattleScene());
}

void SuccessLayer::OnNext(eng::Object* /*sender*/) {
    GameSound::PlayEddects(kSoundButton);
    goToScene(createLevelSelectScene());
}

void SuccessLayer::keyBackClicked() {
    QuitGame(0);
}

void SuccessLayer::update(float /*dt*/) {}

// The star starts at ten times its size and shrinks onto its slot; then runs when it lands, or
// without the drop when the picture is missing.
void SuccessLayer::addStar(float x, void (SuccessLayer::*then)()) {
    eng::FiniteTimeAction* next = eng::CallFunc::create(this, then);
    eng::Sprite* star = eng::Sprite::createWithSpriteFrameName("over_xingxing2.png");
    if (star == nullptr) {
        runAction(next);
        return;
    }
    star->setPosition(x, kStarY);
    star->setScale(10);
    addChild(star);
    star->runAction(eng::Sequence::createWith(eng::ScaleTo::create(kStarDropTime, 1.0f), next));
}

// Sends a "50" from the given point to the coin counter, where the callback pays the coins and
// removes the label. thenPrize is set only for the last star, and makes the same landing lead on
// to the buttons.
void SuccessLayer::addCoinFlight(const eng::Vec2& from, void (SuccessLayer::*then)(eng::Node*),
                                 bool thenPrize) {
    eng::LabelAtlas* label = digitLabel(kCoinsPerStar);
    if (label == nullptr) { // the coins are paid all the same
        (this->*then)(nullptr);
        if (thenPrize) {
            OnChouJiangLayer();
        }
        return;
    }
    label->setPosition(from);
    addChild(label);
    // The coin step removes the label, so the prize step runs from the same call.
    label->runAction(
        eng::Sequence::createWith(eng::MoveTo::create(kCoinFlightTime, kCoinFlightEnd),
                                  eng::CallFunc::create([this, then, thenPrize](eng::Node* node) {
                                      (this->*then)(node);
                                      if (thenPrize) {
                                          OnChouJiangLayer();
                                      }
                                  })));
}

void SuccessLayer::addSparkle(const eng::Vec2& at) {
    // The particles get a node of their own under the layer, so they move with its shake and go
    // away with it.
    eng::Node* holder = eng::Node::create();
    addChild(holder);
    creatParticle(holder, "chengjiulingqu/xingxing.plist", "chengjiulingqu/sparkle1.png", 30, 31,
                  at);
}

// Takes the current position as the rest position and returns to it after 0.2 s. Stars land 0.36 s
// apart, so one shake is over before the next reads the position; a longer shake or a faster drop
// could leave the layer displaced.
void SuccessLayer::shake() {
    const eng::Vec2 at = getPosition();
    runAction(
        eng::Sequence::createWith(eng::MoveTo::create(0.1f, eng::Vec2(at.x, at.y - kShakeDepth)),
                                  eng::MoveTo::create(0.05f, eng::Vec2(at.x, at.y + kShakeDepth)),
                                  eng::MoveTo::create(0.05f, at)));
}

// Pays one star's coins, so a three-star win gives 150 in three calls. A null label is allowed and
// means there was nothing to fly.
void SuccessLayer::addCoins(eng::Node* label) {
    GameSound::PlayEddects(kSoundCoin);
    if (label != nullptr) {
        label->removeFromParentAndCleanup(true);
    }
    addSaturating(g_GameMoney, kCoinsPerStar);
    // Stored at once, so that the star coins outlive a quit before the next battle.
    g_saveData();
    if (coinCounter_ != nullptr) {
        // Ends a pulse that is still running so that two scalings do not compete; the new one
        // finishes at 1.0 in any case.
        coinCounter_->stopAllActions();
        coinCounter_->runAction(eng::Sequence::createWith(eng::ScaleTo::create(0.05f, 0.8f),
                                                          eng::ScaleTo::create(0.025f, 1.0f)));
        char text[32] = {};
        std::snprintf(text, sizeof text, "%2d", g_GameMoney);
        coinCounter_->setString(text);
    }
}

eng::Layer* createLevelCompleteScreen() {
    return SuccessLayer::create();
}

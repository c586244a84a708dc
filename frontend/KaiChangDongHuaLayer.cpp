/*
 * Runs a fourteen-step cut scene in which timers and taps share one entry, nextStep, which raises
 * step_ and passes it to runStep. The mecha's entrance leads to step 1, steps 1 to 5 each queue
 * one callback for a further advance, and step 6 queues eight. A tap does not cancel callbacks
 * already queued, so they still count as advances, and those past step 14 do nothing. Pictures may
 * be null; the timing then moves to the layer itself, so the script goes on. Step 14 stores the
 * flag and leads to the title picture.
 */
#include "frontend/KaiChangDongHuaLayer.h"

#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "engine/LabelTTF.h"
#include "engine/Log.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "io/GE_Text.h"
#include "sound/GameSound.h"
#include "sound/SoundSwitches.h"

namespace {

constexpr const char* kAtlas = "chengjiulingqu/ccmainlayer.plist";

// The captions, one slot of 150 characters each.
constexpr char kCaptions[5][150] = {
    "After years of research, Mi develops advanced mecha technology beyond that times which "
    "makes their individual war power invincible.",
    "Black: Ha ha ! The world would be mine if I get Mecha Ares!",
    "Soul: Damn. Too late?",
    "Angel: Let me join the doomsday party!",
    "The world is on the brink of destruction. Come on and fight for the world.",
};

constexpr float kCaptionFontSize = 24;
constexpr float kCaptionWidth = 760;
constexpr eng::Vec2 kCaptionSpot{400, 83};
constexpr eng::Vec2 kSpeakerSpot{400, 200};
constexpr float kEntranceTime = 0.66f;
constexpr float kHoldTime = 3.0f;
constexpr float kFadeTime = 0.36f;
constexpr int kLastStep = 14;

// Steps 7 … 13, the battle noise: the effects each step plays (−1: none).
constexpr int kGunfireFirstStep = 7;
constexpr int kGunfireEffects[7][2] = {
    {11, -1}, {12, 18}, {13, 19}, {14, 20}, {15, 21}, {16, 21}, {17, -1},
};

void playGunfire(int step) {
    // Row 0 belongs to step 7, so step 8 reads row 1 and plays effects 12 and 18. The seven rows
    // cover steps 7 to 13 only; the index is not checked.
    for (int effect : kGunfireEffects[step - kGunfireFirstStep]) {
        if (effect >= 0) {
            GameSound::PlayEddects(effect);
        }
    }
}

// Step 6's chain: an advance, then a wait, seven times; the last wait is longer.
constexpr float kChainWaits[7] = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 1.8f};

// Gives null for a missing frame, which callers must test. Otherwise the parent holds the sprite
// as a child and the returned pointer is just a reference to it.
eng::Sprite* pictureAt(eng::Node* parent, const char* frame, const eng::Vec2& position) {
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(frame);
    if (sprite == nullptr) {
        return nullptr;
    }
    sprite->setPosition(position);
    parent->addChild(sprite);
    return sprite;
}

// Timed call-backs already running on the picture stay: they still advance the script.
void hideAtOnce(eng::Sprite* sprite, bool moveToSpeakerSpot) {
    if (sprite == nullptr) {
        return;
    }
    if (moveToSpeakerSpot) {
        sprite->setPosition(kSpeakerSpot);
    }
    // Both are needed: a fade still running on the picture can write the opacity again, but it
    // does not turn visibility back on.
    sprite->setOpacity(0);
    sprite->setVisible(false);
}

} // namespace

eng::Scene* createOpeningAnimationScene() {
    return KaiChangDongHuaLayer::scene();
}

eng::Scene* KaiChangDongHuaLayer::scene() {
    return sceneWith(create());
}

KaiChangDongHuaLayer* KaiChangDongHuaLayer::create() {
    auto* layer = new KaiChangDongHuaLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool KaiChangDongHuaLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    // The pictures below are created by frame name, so the atlas has to be loaded first.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    GameSound::setSoundMax(1.0f);
    GameSound::setEffectsMax(1.0f);
    createButtons();
    switchSoundOn();
    GameSound::MusicPlay(1, true); // starts only when nothing plays
    placePictures();
    // Must follow placePictures: with mecha_ still null, playThenAdvance would only wait and the
    // entrance would not be seen.
    startMechaEntrance();
    setKeypadEnabled(true);
    return true;
}

void KaiChangDongHuaLayer::createButtons() {
    // The step button covers the whole screen, invisibly: any tap advances the script.
    if (auto* stepItem = eng::MenuItemImage::create("fire.png", "fire.png",
                                                    [this](eng::Object*) { nextStep(); })) {
        // Anchored at its lower-left corner, so the scale of 1000 grows the item up and to the
        // right from the screen's origin.
        stepItem->setAnchorPoint({0, 0});
        stepItem->setPosition(0, 0);
        stepItem->setScale(1000);
        stepItem->setOpacity(0);
        eng::Menu* menu = eng::Menu::create({stepItem});
        menu->setPosition(0, 0);
        addChild(menu, 10);
    }
    if (auto* back = eng::MenuItemImage::create("cg_back.png", "cg_back.png",
                                                [this](eng::Object*) { OnBack(); })) {
        back->setAnchorPoint({0, 1});
        back->setPosition(690, 470);
        eng::Menu* menu = eng::Menu::create({back});
        menu->setPosition(0, 0);
        // One above the step menu's 10, because the step button covers this spot too and would
        // otherwise lie over the back button.
        addChild(menu, 11);
    }
}

void KaiChangDongHuaLayer::placePictures() {
    enemyMecha_ = pictureAt(this, "jijiaboss.png", {400, 400});
    // Each picture starts out of sight in the way its entrance undoes: the enemy transparent for a
    // fade-in, the mecha at scale 0 for a scale-up, the two people invisible and off to the sides
    // until enterSpeaker shows them.
    if (enemyMecha_ != nullptr) {
        enemyMecha_->setOpacity(0);
    }
    mecha_ = pictureAt(this, "jijia.png", {400, 210});
    if (mecha_ != nullptr) {
        mecha_->setScale(0);
    }
    hero_ = pictureAt(this, "nanzhu.png", {-158, 240});
    heroine_ = pictureAt(this, "anjier.png", {1037, 240});
    for (eng::Sprite* person : {hero_, heroine_}) {
        if (person != nullptr) {
            person->setFlipX(true);
            person->setVisible(false);
        }
    }
}

void KaiChangDongHuaLayer::playThenAdvance(eng::Sprite* picture,
                                           std::vector<eng::FiniteTimeAction*> steps) {
    auto* advance = eng::CallFunc::create([this] { nextStep(); });
    if (picture == nullptr) {
        // Without the picture the script still waits as long; the layer itself never moves.
        float wait = 0;
        // Adds up the durations so that the next step comes on time: step 2 without its picture
        // waits 0.88 + 3.0 = 3.88 s.
        for (const eng::FiniteTimeAction* step : steps) {
            wait += step->getDuration();
        }
        runAction(eng::Sequence::create({eng::DelayTime::create(wait), advance}));
        return;
    }
    // The advance goes last in the same sequence, so it fires only when all the given steps are
    // over. steps is a by-value copy, which leaves the caller's list alone.
    steps.push_back(advance);
    picture->runAction(eng::Sequence::create(steps));
}

void KaiChangDongHuaLayer::startMechaEntrance() {
    // One second of stillness, a 0.36 s growth and four 0.08 s bounces: step 1 comes after 1.68 s
    // unless a tap is quicker.
    playThenAdvance(mecha_, {
                                eng::DelayTime::create(1.0f),
                                eng::ScaleTo::create(0.36f, 1.2f),
                                eng::ScaleTo::create(0.08f, 0.92f),
                                eng::ScaleTo::create(0.08f, 1.0f),
                                eng::ScaleTo::create(0.08f, 0.92f),
                                eng::ScaleTo::create(0.08f, 1.0f),
                            });
}

void KaiChangDongHuaLayer::nextStep() {
    // Raised before the step runs, so step() already names the running step. The count goes on
    // past 14, where runStep falls to its default.
    ++step_;
    runStep(step_);
}

std::string KaiChangDongHuaLayer::caption() const {
    return caption_ != nullptr ? caption_->getString() : std::string();
}

void KaiChangDongHuaLayer::runStep(int step) {
    switch (step) {
    case 1:
        step1();
        break;
    case 2:
        step2();
        break;
    case 3:
        step3();
        break;
    case 4:
        step4();
        break;
    case 5:
        step5();
        break;
    case 6:
        step6();
        break;
    case 7:
        if (heroine_ != nullptr) {
            heroine_->setVisible(false);
        }
        playGunfire(step);
        break;
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
        playGunfire(step);
        break;
    case kLastStep:
        step14();
        break;
    default:
        break; // 15 and later: the script is over
    }
}

// Changes the label made by step 1 instead of making a new one. index must be 0 to 4, as it is not
// checked, and it is recorded even when there is no label.
void KaiChangDongHuaLayer::showCaption(int index) {
    captionIndex_ = index;
    if (caption_ == nullptr) {
        return;
    }
    std::string text = kCaptions[index];
    caption_->setFontName("Arial");
    caption_->setFontSize(kCaptionFontSize);
    caption_->setString(GBKToUTF(text));
}

void KaiChangDongHuaLayer::step1() {
    GameSound::MusicPlay(0, true);
    // The 8 s wait hangs on the panel, or on the layer when the panel is missing, so the advance
    // comes at the same time either way.
    if (eng::Sprite* panel = pictureAt(this, "juqingbg.png", kCaptionSpot)) {
        panel->runAction(eng::Sequence::create({
            eng::DelayTime::create(8.0f),
            eng::CallFunc::create([this] { nextStep(); }),
        }));
    } else {
        runAction(eng::Sequence::create({
            eng::DelayTime::create(8.0f),
            eng::CallFunc::create([this] { nextStep(); }),
        }));
    }
    std::string first = kCaptions[0];
    caption_ = eng::LabelTTF::create(GBKToUTF(first), "Arial", kCaptionFontSize,
                                     eng::Size(kCaptionWidth, 0), eng::TextHAlignment::Center);
    if (caption_ != nullptr) {
        caption_->setPosition(kCaptionSpot);
        // Above the panel and pictures, which are added without an order of their own, and below
        // the menus at 10 and 11.
        addChild(caption_, 5);
    }
    captionIndex_ = 0;
}

void KaiChangDongHuaLayer::step2() {
    playThenAdvance(enemyMecha_, {eng::FadeIn::create(0.88f), eng::DelayTime::create(3.0f)});
    showCaption(1);
}

void KaiChangDongHuaLayer::step3() {
    if (mecha_ != nullptr) {
        mecha_->setScale(0);
    }
    if (enemyMecha_ != nullptr) {
        // A tap can start this step before the fade-in of step 2 is done, so the fade-out is given
        // full opacity to begin from.
        enemyMecha_->setOpacity(255);
        enemyMecha_->runAction(eng::FadeOut::create(kFadeTime));
    }
    // The mecha was just scaled to nothing, so its fade shows nothing and serves as the 0.36 s
    // timer for the next step, in time with the enemy's fade.
    playThenAdvance(mecha_, {eng::FadeOut::create(kFadeTime)});
}

// Steps 4 and 5: a speaker walks in, holds, fades out, then the script advances.
void KaiChangDongHuaLayer::enterSpeaker(eng::Sprite* speaker) {
    GameSound::PlayEddects(10);
    if (speaker != nullptr) {
        speaker->setVisible(true);
    }
    // 0.66 s of walking, 3.0 s of holding and 0.36 s of fading: the next step is due after 4.02 s.
    playThenAdvance(speaker, {eng::MoveTo::create(kEntranceTime, kSpeakerSpot),
                              eng::DelayTime::create(kHoldTime), eng::FadeOut::create(kFadeTime)});
}

void KaiChangDongHuaLayer::step4() {
    // Taps can cut step 3 short, so both mechas are hidden outright before the hero walks in.
    for (eng::Sprite* mecha : {mecha_, enemyMecha_}) {
        if (mecha != nullptr) {
            mecha->setOpacity(0);
            mecha->setVisible(false);
        }
    }
    enterSpeaker(hero_);
    showCaption(2);
}

void KaiChangDongHuaLayer::step5() {
    // Both speakers use kSpeakerSpot, so the hero has to be gone before the heroine walks there,
    // even if a tap cut his scene short.
    hideAtOnce(hero_, true);
    enterSpeaker(heroine_);
    showCaption(3);
}

void KaiChangDongHuaLayer::step6() {
    hideAtOnce(heroine_, true);
    // MusicPlay starts only when nothing plays, so the current track is stopped first.
    GameSound::StopMusic();
    GameSound::MusicPlay(1, true);
    std::vector<eng::FiniteTimeAction*> chain;
    // Each round puts the callback before its wait. The first fires at once for step 7, the next
    // ones 0.5 s apart up to step 13 at 3.0 s, and the one added after the loop comes 1.8 s later,
    // at 4.8 s, for step 14. Taps in between bring these numbers forward.
    for (float wait : kChainWaits) {
        chain.push_back(eng::CallFunc::create([this] { nextStep(); }));
        chain.push_back(eng::DelayTime::create(wait));
    }
    chain.push_back(eng::CallFunc::create([this] { nextStep(); }));
    // Runs on the layer, so the chain depends on no picture being there.
    runAction(eng::Sequence::create(chain));
    showCaption(4);
}

void KaiChangDongHuaLayer::step14() {
    eng::UserDefault* store = eng::UserDefault::getInstance();
    store->setInteger("DONGHUA_SAVE", 1);
    // Written out before the scene change is even queued, so the flag does not depend on the two
    // seconds that follow.
    store->flush();
    GameSound::StopMusic();
    auto toTitle = eng::CallFunc::create([] { goToScene(createTitlePictureScene()); });
    // Both branches take 2.0 s; the second stands in when there is no caption to fade.
    if (caption_ != nullptr) {
        caption_->runAction(eng::Sequence::create({eng::FadeOut::create(2.0f), toTitle}));
    } else {
        runAction(eng::Sequence::create({eng::DelayTime::create(2.0f), toTitle}));
    }
}

void KaiChangDongHuaLayer::OnBack() {
    // Leaves at once, without the fade and without storing DONGHUA_SAVE as step14 does.
    goToScene(createTitlePictureScene());
}

void KaiChangDongHuaLayer::keyBackClicked() {
    QuitGame(0);
}

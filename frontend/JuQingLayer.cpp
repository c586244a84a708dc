/*
 * Plays one story episode from a table whose rows give a line range, an end action and a speaker
 * code per line. init copies the episode number, builds the caption and portraits and stages the
 * first line. A touch then either raises line_ and goes through showLine to stageLine, or hands
 * over to endEpisode. Line numbers run on across episodes, so a speaker is looked up by line_
 * minus the episode's first line. Outside episode 1 a scheduled update keeps pausing the battle
 * until the layer is removed.
 */
#include "frontend/JuQingLayer.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Log.h"
#include "engine/PropertyList.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"

#include <cstring>

namespace {

constexpr const char* kAtlas = "chengjiulingqu/ccmainlayer.plist";
constexpr const char* kLineFile = "chengjiulingqu/Key_font.xml";
constexpr eng::Vec2 kCaptionSpot{400, 83};
constexpr float kSlideTime = 0.16f;
constexpr float kBobHeight = 6;
// From this episode on the hero speaks from the left and the girl from the right; the other three
// portraits have the same spots in both layouts.
constexpr int kFirstMirroredEpisode = 19;
constexpr int kSilentEpisode = 28;

// Battle replaces the scene, Resume and LevelComplete remove this layer, and None keeps it up, so
// a tap on the last line only shows that line again.
enum class EndAction { Battle, Resume, LevelComplete, None };

// Episode: first and last line, what follows the last line, the speaker of each line in
// order (H hero, G girl, B Black Dragon, A Angel, U thug, - nobody).
struct Episode {
    int first;
    int last;
    EndAction end;
    const char* speakers;
};
constexpr Episode kEpisodes[28] = {
    {0, 11, EndAction::Battle, "-HGHGHGHGHGH"},
    {12, 15, EndAction::Resume, "BHBH"},
    {16, 25, EndAction::LevelComplete, "-AHBHA-HAH"},
    {26, 30, EndAction::Resume, "HGHGH"},
    {31, 34, EndAction::Resume, "UHUH"},
    {35, 41, EndAction::LevelComplete, "UHUHUHU"},
    {42, 46, EndAction::Resume, "HUHUH"},
    {47, 50, EndAction::Resume, "BHBH"},
    {51, 54, EndAction::LevelComplete, "BHBH"},
    {55, 57, EndAction::Resume, "HUH"},
    {58, 60, EndAction::Resume, "AHA"},
    {61, 66, EndAction::LevelComplete, "AHAHAH"},
    {67, 70, EndAction::Resume, "HBHB"},
    {71, 73, EndAction::Resume, "BHB"},
    {74, 77, EndAction::LevelComplete, "HBHB"},
    {78, 81, EndAction::Resume, "HBHB"},
    {82, 84, EndAction::Resume, "BHB"},
    {85, 88, EndAction::LevelComplete, "BHBH"},
    {89, 93, EndAction::Resume, "-GUGU"},
    {94, 96, EndAction::Resume, "GUG"},
    {97, 100, EndAction::Resume, "GUGU"},
    {101, 102, EndAction::Resume, "GH"},
    {103, 107, EndAction::Resume, "HGHGH"},
    {108, 113, EndAction::Resume, "GBGBGB"},
    {114, 117, EndAction::Resume, "BGBG"},
    {118, 120, EndAction::Resume, "BGB"},
    {121, 124, EndAction::Resume, "BGBG"},
    {125, 125, EndAction::None, "-"},
};

// Portrait: code, frame, start/leaving and speaking spots for episodes 1–18, then 19–28.
struct PortraitSpots {
    char code;
    const char* frame;
    eng::Vec2 away;
    eng::Vec2 speaking;
    eng::Vec2 awayMirrored;
    eng::Vec2 speakingMirrored;
};
// Rows must follow the Portrait enum: the same index p picks the row here, the sprite in
// portraits_ and the Hero and Girl tests in createPortraits.
constexpr PortraitSpots kPortraits[JuQingLayer::kPortraitCount] = {
    {'H', "nanzhu.png", {958, 200}, {722, 194}, {-158, 200}, {72, 194}},
    {'G', "gril.png", {-237, 236}, {237, 230}, {1037, 236}, {563, 230}},
    {'B', "heilong.png", {-198, 214}, {198, 208}, {-198, 214}, {198, 208}},
    {'A', "anjier.png", {-108, 202}, {108, 196}, {-108, 202}, {108, 196}},
    {'U', "hunhun.png", {-147, 200}, {147, 194}, {-147, 200}, {147, 194}},
};

const Episode* episodeOf(int type) {
    return type >= 1 && type <= 28 ? &kEpisodes[type - 1] : nullptr;
}

int portraitOf(char code) {
    for (int p = 0; p < JuQingLayer::kPortraitCount; ++p) {
        if (kPortraits[p].code == code) {
            return p;
        }
    }
    // The code '-' has no row, so it ends here and stageLine treats it as nobody speaking.
    return -1;
}

bool mirrored(int episode) {
    return episode >= kFirstMirroredEpisode;
}

// The text of line `line`, read from the story file each time it is needed.
std::string textOfLine(int line) {
    // Keeps the index within 0 to 126 before Key_Font is read with it; any other number gives an
    // empty text.
    if (line < 0 || line >= 127) {
        return std::string();
    }
    const eng::ValueMap lines = eng::PropertyList::readDictionary(kLineFile);
    auto it = lines.find(Key_Font[line]);
    if (it == lines.end()) {
        eng::logOnce(std::string("story line ") + Key_Font[line], "story: '%s' has no line '%s'",
                     kLineFile, Key_Font[line]);
        return std::string();
    }
    return it->second.asString();
}

} // namespace

eng::Scene* createStoryScene() {
    return JuQingLayer::scene();
}

eng::Layer* createStoryLayer() {
    return JuQingLayer::create();
}

JuQingLayer* JuQingLayer::create() {
    // The constructor is private, so the layer is made here by hand. Until autorelease nothing
    // else owns it, hence the delete when init fails.
    auto* layer = new JuQingLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

eng::Scene* JuQingLayer::scene() {
    JuQingLayer* layer = create();
    if (layer != nullptr) {
        layer->setKeypadEnabled(true);
    }
    return sceneWith(layer);
}

bool JuQingLayer::init() {
    const Episode* episode = episodeOf(JuQing_type);
    if (episode == nullptr || !Layer::init()) {
        eng::log("story: no episode %d", JuQing_type);
        return false;
    }
    // A copy, so that a later change of JuQing_type cannot switch the table row under a running
    // episode.
    episode_ = JuQing_type;
    if (eng::LayerColor* shade = eng::LayerColor::create({0, 0, 0, 120})) {
        shade->setPosition(0, 0);
        addChild(shade);
    }
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);
    if (episode_ == 1) {
        if (eng::Sprite* background = eng::Sprite::create("chengjiulingqu/cglayer_bg.jpg")) {
            background->setPosition(400, 240);
            addChild(background);
        }
    }
    // The panel and its text sit above the portraits, so a speaker standing over the panel
    // never hides the line.
    if (eng::Sprite* panel = eng::Sprite::createWithSpriteFrameName("juqingbg.png")) {
        panel->setPosition(kCaptionSpot);
        addChild(panel, 1);
    }
    line_ = episode->first;
    caption_ = eng::LabelTTF::create(textOfLine(line_), "Arial", 24, eng::Size(384, 0.1f),
                                     eng::TextHAlignment::Left);
    if (caption_ != nullptr) {
        caption_->setPosition(kCaptionSpot);
        addChild(caption_, 2);
    }
    // stageLine moves the sprites that createPortraits stores and reads line_, so both must be set
    // before it runs.
    createPortraits();
    stageLine();
    schedule(&JuQingLayer::JuQing_Update);
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(-128);
    setTouchEnabled(true);
    return true;
}

void JuQingLayer::createPortraits() {
    const Episode& episode = *episodeOf(episode_);
    const bool flip = mirrored(episode_);
    for (int p = 0; p < kPortraitCount; ++p) {
        eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(kPortraits[p].frame);
        portraits_[p] = sprite;
        if (sprite == nullptr) {
            continue;
        }
        sprite->setPosition(flip ? kPortraits[p].awayMirrored : kPortraits[p].away);
        // Only these two change sides in the mirrored layout, so only they are turned round.
        if (flip && (p == Hero || p == Girl)) {
            sprite->setFlipX(true);
        }
        // Hides portraits without a line in this episode: with "UHUH" only the thug and the hero
        // stay visible. The silent episode skips this and leaves all its portraits at their away
        // spots.
        if (episode_ != kSilentEpisode &&
            std::strchr(episode.speakers, kPortraits[p].code) == nullptr) {
            sprite->setVisible(false);
        }
        addChild(sprite, 0);
    }
}

std::string JuQingLayer::lineText() const {
    return caption_ != nullptr ? caption_->getString() : std::string();
}

void JuQingLayer::stageLine() {
    if (episode_ == kSilentEpisode) {
        return;
    }
    const Episode& episode = *episodeOf(episode_);
    const int index = line_ - episode.first;
    const bool flip = mirrored(episode_);
    const int speaker = portraitOf(episode.speakers[index]);
    const int before = index > 0 ? portraitOf(episode.speakers[index - 1]) : -1;
    if (speaker >= 0 && portraits_[speaker] != nullptr) {
        const eng::Vec2 spot =
            flip ? kPortraits[speaker].speakingMirrored : kPortraits[speaker].speaking;
        eng::Sprite* sprite = portraits_[speaker];
        // The bobbing never ends, so it is started as an action of its own once the slide is over.
        // The callback runs after this method has returned, hence the captures by value.
        sprite->runAction(eng::Sequence::create({
            eng::MoveTo::create(kSlideTime, spot),
            eng::CallFunc::create([sprite, spot] {
                sprite->runAction(eng::RepeatForever::create(eng::Sequence::create({
                    eng::MoveTo::create(kSlideTime, {spot.x, spot.y + kBobHeight}),
                    eng::MoveTo::create(kSlideTime, spot),
                })));
            }),
        }));
    }
    // A speaker with two lines in a row must not be sent off, as this move would fight the one
    // started above.
    if (before >= 0 && before != speaker && portraits_[before] != nullptr) {
        const eng::Vec2 away = flip ? kPortraits[before].awayMirrored : kPortraits[before].away;
        portraits_[before]->runAction(eng::MoveTo::create(kSlideTime, away));
    }
}

bool JuQingLayer::touchBegan(eng::Touch* touch) {
    (void)touch;
    const Episode& episode = *episodeOf(episode_);
    if (line_ < episode.last) {
        ++line_;
    } else if (episode.end != EndAction::None) {
        // endEpisode may remove this layer from its parent, so return at once without touching
        // members.
        endEpisode();
        return true;
    }
    showLine();
    return true;
}

void JuQingLayer::showLine() {
    if (caption_ != nullptr) {
        caption_->setString(textOfLine(line_));
    }
    for (eng::Sprite* sprite : portraits_) {
        if (sprite != nullptr) {
            // The bob repeats for ever and would otherwise go on pulling at the sprite while
            // stageLine moves it to a new spot.
            sprite->stopAllActions();
        }
    }
    stageLine();
}

void JuQingLayer::endEpisode() {
    switch (episodeOf(episode_)->end) {
    case EndAction::Battle:
        goToScene(createBattleScene());
        break;
    case EndAction::Resume:
        resumeGameLayer();
        // Removal with cleanup has to follow the resume, because a JuQing_Update still running
        // would pause the battle again.
        removeFromParentAndCleanup(true);
        break;
    case EndAction::LevelComplete:
        // The finished screen is hung on the battle scene, not on this layer, which is about to
        // go. With no battle scene the layer is still removed.
        if (eng::Scene* battle = Singleton<Global>::instance()->gameScene) {
            if (eng::Layer* done = createLevelCompleteScreen()) {
                battle->addChild(done);
            }
        }
        removeFromParentAndCleanup(true);
        break;
    case EndAction::None:
        break;
    }
}

void JuQingLayer::keyBackClicked() {
    QuitGame(0);
}

void JuQingLayer::JuQing_Update(float dt) {
    (void)dt;
    // Episode 1 ends by creating the battle, so there is none to pause yet. Elsewhere the call is
    // repeated on every tick, which also catches a battle resumed meanwhile.
    if (episode_ != 1) {
        pauseGameLayer();
    }
}

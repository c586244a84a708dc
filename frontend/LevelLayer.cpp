#include "frontend/LevelLayer.h"

#include "app/GameData.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/LevelOpenTable.h"
#include "app/ProgressKeys.h"
#include "app/ScreenFactories.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "engine/UserDefault.h"
#include "engine/actions/Interval.h"
#include "sound/GameSound.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr int kScenes = 5;
constexpr int kLevels = 8;
constexpr int kSoundButton = 0;

// ---- The carousel ---------------------------------------------------------------------

constexpr float kPanelY = 380;
struct PanelPlace {
    float x;
    float scale;
};
// Row c: where panels 1 … 5 stand when scene c is selected (x at y = 380, then scale). At
// creation the selected panel of rows 1 … 4 is at full size; any selection makes it 0.7.
// clang-format off
constexpr PanelPlace kCarousel[kScenes][kScenes] = {
    {{408, 0.7f}, {668, 0.5f}, {768, 0},    {1188, 0},   {1448, 0}},
    {{148, 0.5f}, {408, 1.0f}, {668, 0.5f}, {768, 0},    {1188, 0}},
    {{48, 0},     {148, 0.5f}, {408, 1.0f}, {668, 0.5f}, {768, 0}},
    {{-372, 0},   {48, 0},     {148, 0.5f}, {408, 1.0f}, {668, 0.5f}},
    {{-632, 0},   {-372, 0},   {48, 0},     {148, 0.5f}, {408, 1.0f}},
};
// clang-format on
constexpr float kSelectedScale = 0.7f;
constexpr float kMoveDuration = 0.26f;
// The first scene's far panels jump (they are hidden) to these places.
constexpr eng::Vec2 kFirstSceneFarPanels[2] = {{1188, 360}, {1448, 360}};

// Lock overlays on panels 2 … 5, in the panel's own space.
constexpr eng::Vec2 kLockPos{111, 94};
// Page dots: dot i at (328 + 36 i, 296).
constexpr float kDotX0 = 328;
constexpr float kDotStep = 36;
constexpr float kDotY = 296;

// ---- The level buttons ----------------------------------------------------------------

constexpr eng::Vec2 kLevelMenuPos[kLevels] = {
    {176, 230}, {331, 230}, {486, 230}, {641, 230}, {176, 130}, {331, 130}, {486, 130}, {641, 130},
};
// Number label on a button: "1" sits a little left of the others.
constexpr eng::Vec2 kFirstLabelPos{33, 41};
constexpr eng::Vec2 kLabelPos{35, 41};
// Star i (0 … 2) on a button.
constexpr float kStarX0 = 20.5f;
constexpr float kStarStep = 28;
constexpr float kStarY = 14;

// Story shown before the first level of scenes 2 … 5, and before the second of scene 1.
constexpr int kStoryBeforeFirstLevel[kScenes] = {0, 7, 10, 13, 16};
constexpr int kStoryBeforeSecondLevelOfFirstScene = 4;

// ---- Touches --------------------------------------------------------------------------

constexpr float kTapSlop = 5;      // a touch that ends this close to its start is a tap
constexpr float kSwipeSlop = 5;    // a swipe moves more than this
constexpr float kUpperHalfY = 240; // the carousel's half of the screen
constexpr int kTouchPriority = eng::Menu::kHandlerPriority;

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

} // namespace

LevelLayer* LevelLayer::create() {
    return eng::createAutoreleased<LevelLayer>();
}

bool LevelLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    if (eng::Sprite* background = eng::Sprite::create("chengjiulingqu/LevelLayer_bg.jpg")) {
        background->setPosition(400, 240);
        addChild(background);
    }
    frameCache_ = eng::SpriteFrameCache::getInstance();
    frameCache_->addSpriteFramesWithFile("chengjiulingqu/ccmainlayer.plist");
    if (eng::MenuItemImage* back = eng::MenuItemImage::create(
            "LevelLayer_back.png", "LevelLayer_back.png", "LevelLayer_back.png",
            eng::menuCallback(this, &LevelLayer::OnBack))) {
        eng::Menu* menu = eng::Menu::create({back});
        menu->setPosition(40, 448);
        addChild(menu);
    }
    addPanels();
    menuBuilt_ = 0;
    placePanels(store()->getInteger(sceneCountKey(), 0));
    readProgress();
    addArrows();
    moveDuration_ = kMoveDuration;
    scheduleUpdate();
    setTouchMode(TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

void LevelLayer::addPanels() {
    char name[32] = {};
    for (int i = 0; i < kScenes; ++i) {
        std::snprintf(name, sizeof name, "guan%d.png", i + 1);
        panels_[i] = eng::Sprite::createWithSpriteFrameName(name);
        if (panels_[i] == nullptr) {
            panels_[i] = eng::Sprite::create(); // an empty panel keeps the carousel whole
        }
        addChild(panels_[i]);
    }
    for (int i = 0; i < kScenes - 1; ++i) {
        std::snprintf(name, sizeof name, "guan%d.png", i + 7);
        locks_[i] = eng::Sprite::createWithSpriteFrameName(name);
        if (locks_[i] != nullptr) {
            locks_[i]->setPosition(kLockPos);
            panels_[i + 1]->addChild(locks_[i]);
        }
    }
    for (int i = 0; i < kScenes; ++i) {
        if (eng::Sprite* dot = eng::Sprite::createWithSpriteFrameName("dian.png")) {
            dot->setPosition(kDotX0 + kDotStep * i, kDotY);
            addChild(dot);
        }
    }
    currentDot_ = eng::Sprite::createWithSpriteFrameName("dian2.png");
    if (currentDot_ != nullptr) {
        addChild(currentDot_);
    }
}

// Opens on the newest scene: `newest` scenes are completed.
void LevelLayer::placePanels(int newest) {
    if (newest < 0 || newest >= kScenes) {
        newest = 0; // a damaged store opens on the first scene rather than off the table
    }
    if (NvWangMoShi_type != 0) {
        game_level_count_nvwang = newest;
    } else {
        game_level_count = newest;
    }
    g_GameLevel = newest;
    if (newest >= 1) {
        openLevel(newest, 0);
    }
    for (int i = 0; i < kScenes; ++i) {
        panels_[i]->setPosition(kCarousel[newest][i].x, kPanelY);
        panels_[i]->setScale(kCarousel[newest][i].scale);
    }
    if (currentDot_ != nullptr) {
        currentDot_->setPosition(kDotX0 + kDotStep * newest, kDotY);
    }
}

void LevelLayer::readProgress() {
    int32_t* copies[kScenes] = {&game_smlevel1_count, &game_smlevel2_count, &game_smlevel3_count,
                                &game_smlevel4_count, &game_smlevel5_count};
    for (int s = 0; s < kScenes; ++s) {
        const int n = store()->getInteger(sceneProgressKey(s), 0);
        // Scenes 2 … 5 without progress are not open yet (or were opened by placePanels).
        *copies[s] = (s >= 1 && n == 0) ? -1 : n;
        if (*copies[s] >= 0 && *copies[s] < kLevels) {
            openLevel(s, *copies[s]);
        }
    }
}

void LevelLayer::addArrows() {
    frameCache_->addSpriteFramesWithFile("chengjiulingqu/jiantou.plist");
    const eng::Vec2 places[2] = {{764, 360}, {36, 360}};
    for (int i = 0; i < 2; ++i) {
        eng::Sprite* arrow = eng::Sprite::createWithSpriteFrameName("xuanguanjiantou0.png");
        if (arrow == nullptr) {
            continue;
        }
        arrow->setPosition(places[i]);
        arrow->setFlipX(i == 1);
        addChild(arrow);
        creatFrameAnimation(arrow, frameCache_, "xuanguanjiantou%d.png", 0, 5, 0.15f);
    }
}

int LevelLayer::scenesDone() const {
    return NvWangMoShi_type != 0 ? game_level_count_nvwang : game_level_count;
}

bool LevelLayer::lockShown(int s) const {
    return s >= 1 && s < kScenes && locks_[s - 1] != nullptr && locks_[s - 1]->isVisible();
}

// ---- Every frame ----------------------------------------------------------------------

void LevelLayer::update(float /*dt*/) {
    updateLocks();
    if (menuBuilt_ == 0) {
        rebuildLevelButtons();
        menuBuilt_ = 1;
    }
}

void LevelLayer::updateLocks() {
    const int c = scenesDone();
    for (int i = 0; i < kScenes - 1; ++i) {
        // Lock i sits on scene i + 2; the scenes 2 … c + 1 are reached.
        if (locks_[i] != nullptr && i + 2 <= c + 1) {
            locks_[i]->setVisible(false);
        }
    }
}

void LevelLayer::rebuildLevelButtons() {
    remove_menu();
    create_menu();
    const int s = g_GameLevel;
    if (s >= 0 && s < kScenes && panels_[s]->getScale() < 1.0f) {
        runAction_menu();
    }
    if (s >= 1) {
        xuanguan_false();
    }
    for (int k = 0; k < kLevels; ++k) {
        if (s >= 0 && s < kScenes && levelOpenTable()[s][k] == 1) {
            openButtons(k + 1);
        }
    }
}

// ---- The level buttons ----------------------------------------------------------------

void LevelLayer::create_menu() {
    using Choose = void (LevelLayer::*)(eng::Object*);
    static constexpr Choose kChoose[kLevels] = {&LevelLayer::xuanguan1, &LevelLayer::xuanguan2,
                                                &LevelLayer::xuanguan3, &LevelLayer::xuanguan4,
                                                &LevelLayer::xuanguan5, &LevelLayer::xuanguan6,
                                                &LevelLayer::xuanguan7, &LevelLayer::xuanguan8};
    char open[32] = {};
    std::snprintf(open, sizeof open, "guan%d1.png", g_GameLevel + 1);
    for (int k = 0; k < kLevels; ++k) {
        eng::MenuItemImage* button = eng::MenuItemImage::create(
            open, open, "huiguan.png", eng::menuCallback(this, kChoose[k]));
        if (button == nullptr) {
            continue;
        }
        char number[4] = {};
        std::snprintf(number, sizeof number, "%d", k + 1);
        levelLabels_[k] =
            eng::LabelAtlas::create(number, "chengjiulingqu/levelnum.png", 28, 36, '0');
        if (levelLabels_[k] != nullptr) {
            levelLabels_[k]->setPosition(k == 0 ? kFirstLabelPos : kLabelPos);
            button->addChild(levelLabels_[k]);
        }
        const int stars = starsOf(k);
        for (int i = 0; i < 3; ++i) {
            if (eng::Sprite* slot = eng::Sprite::createWithSpriteFrameName("xingxing2.png")) {
                slot->setPosition(kStarX0 + kStarStep * i, kStarY);
                button->addChild(slot);
            }
        }
        for (int i = 0; i < stars && i < 3; ++i) {
            if (eng::Sprite* star = eng::Sprite::createWithSpriteFrameName("xingxing.png")) {
                star->setPosition(kStarX0 + kStarStep * i, kStarY);
                button->addChild(star);
            }
        }
        levelButtons_[k] = button;
        levelMenus_[k] = eng::Menu::create({button});
        // Anchored at its button, so that the blink shrinks the button where it stands
        // (about the menu's centre it would sweep the button across the carousel).
        levelMenus_[k]->setAnchorPoint(eng::Vec2(0, 0));
        levelMenus_[k]->setPosition(kLevelMenuPos[k]);
        addChild(levelMenus_[k]);
    }
}

// Levels before the highest open one are completed and show their stored stars; the eighth
// shows its stars once the next scene (or, in the fifth scene, the second mode) is open.
int LevelLayer::starsOf(int k) const {
    const int s = g_GameLevel;
    if (s < 0 || s >= kScenes) {
        return 0;
    }
    const int completed = openLevelCount(s) - 1; // levels 1 … completed are done
    if (k < completed && k < kLevels - 1) {
        if (s == 0 && k < 3) {
            return 3;
        }
        return store()->getInteger(starKey(s, k), 0);
    }
    if (k == kLevels - 1 && levelOpenTable()[s][k] == 1) {
        // Any open level of the next scene counts: after a restart only its highest open
        // level is marked, and the eighth's stars must not vanish with the restart.
        const bool nextOpen = s < kScenes - 1 ? openLevelCount(s + 1) > 0 : NvWangMoShi == 1;
        if (nextOpen) {
            return store()->getInteger(starKey(s, k), 0);
        }
    }
    return 0;
}

void LevelLayer::remove_menu() {
    for (int k = 0; k < kLevels; ++k) {
        if (levelMenus_[k] != nullptr) {
            levelMenus_[k]->removeFromParentAndCleanup(true);
        }
        levelMenus_[k] = nullptr;
        levelButtons_[k] = nullptr;
        levelLabels_[k] = nullptr;
    }
}

void LevelLayer::runAction_menu() {
    for (eng::Menu* menu : levelMenus_) {
        if (menu != nullptr) {
            menu->runAction(eng::Sequence::createWith(eng::ScaleTo::create(0.08f, 0),
                                                      eng::ScaleTo::create(0.2f, 1.0f)));
        }
    }
}

void LevelLayer::xuanguan_false() {
    openButtons(0);
}

// The first m buttons open (number shown, enabled), the others grey (number hidden).
void LevelLayer::openButtons(int m) {
    for (int k = 0; k < kLevels; ++k) {
        if (levelLabels_[k] != nullptr) {
            levelLabels_[k]->setVisible(k < m);
        }
        if (levelButtons_[k] != nullptr) {
            levelButtons_[k]->setEnabled(k < m);
        }
    }
}

void LevelLayer::xuanguan_true1() {
    openButtons(1);
}
void LevelLayer::xuanguan_true2() {
    openButtons(2);
}
void LevelLayer::xuanguan_true3() {
    openButtons(3);
}
void LevelLayer::xuanguan_true4() {
    openButtons(4);
}
void LevelLayer::xuanguan_true5() {
    openButtons(5);
}
void LevelLayer::xuanguan_true6() {
    openButtons(6);
}
void LevelLayer::xuanguan_true7() {
    openButtons(7);
}
void LevelLayer::xuanguan_true8() {
    openButtons(8);
}

void LevelLayer::chooseLevel(int k) {
    GameSound::PlayEddects(kSoundButton);
    g_GameSmlLevel = k;
    if (k == 0 && g_GameLevel >= 1 && g_GameLevel < kScenes) {
        JuQing_type = kStoryBeforeFirstLevel[g_GameLevel];
    } else if (k == 1 && g_GameLevel == 0) {
        JuQing_type = kStoryBeforeSecondLevelOfFirstScene;
    }
    goToScene(createArmoryScene());
}

void LevelLayer::xuanguan1(eng::Object*) {
    chooseLevel(0);
}
void LevelLayer::xuanguan2(eng::Object*) {
    chooseLevel(1);
}
void LevelLayer::xuanguan3(eng::Object*) {
    chooseLevel(2);
}
void LevelLayer::xuanguan4(eng::Object*) {
    chooseLevel(3);
}
void LevelLayer::xuanguan5(eng::Object*) {
    chooseLevel(4);
}
void LevelLayer::xuanguan6(eng::Object*) {
    chooseLevel(5);
}
void LevelLayer::xuanguan7(eng::Object*) {
    chooseLevel(6);
}
void LevelLayer::xuanguan8(eng::Object*) {
    chooseLevel(7);
}

void LevelLayer::OnBack(eng::Object* /*sender*/) {
    GameSound::PlayEddects(kSoundButton);
    goToScene(createMainMenuScene());
}

void LevelLayer::keyBackClicked() {
    QuitGame(0);
}

// ---- The carousel ---------------------------------------------------------------------

void LevelLayer::xuanchangjing1() {
    selectScene(0);
}
void LevelLayer::xuanchangjing2() {
    selectScene(1);
}
void LevelLayer::xuanchangjing3() {
    selectScene(2);
}
void LevelLayer::xuanchangjing4() {
    selectScene(3);
}
void LevelLayer::xuanchangjing5() {
    selectScene(4);
}

void LevelLayer::selectScene(int s) {
    g_GameLevel = s;
    if (currentDot_ != nullptr) {
        currentDot_->setPosition(kDotX0 + kDotStep * s, kDotY);
    }
    for (int i = 0; i < kScenes; ++i) {
        eng::Sprite* panel = panels_[i];
        if (s == 0 && i >= 3) {
            panel->stopAllActions();
            panel->setPosition(kFirstSceneFarPanels[i - 3]);
            panel->setScale(0);
            continue;
        }
        const float scale = i == s ? kSelectedScale : kCarousel[s][i].scale;
        panel->stopAllActions();
        panel->runAction(eng::Spawn::createWith(
            eng::MoveTo::create(moveDuration_, eng::Vec2(kCarousel[s][i].x, kPanelY)),
            eng::ScaleTo::create(moveDuration_, scale)));
    }
}

// ---- Touches --------------------------------------------------------------------------

bool LevelLayer::touchBegan(eng::Touch* touch) {
    touchStart_ = touch->getLocation();
    return true;
}

// A swipe works only from the carousel's half, and only while a panel stands at full size
// (the layout at creation); after any selection only taps change the scene.
void LevelLayer::touchMoved(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    if (touchStart_.y <= kUpperHalfY || at.y <= kUpperHalfY) {
        return;
    }
    const float dx = at.x - touchStart_.x;
    if (dx > kSwipeSlop) {
        for (int i = 1; i < kScenes; ++i) {
            if (panels_[i]->getScale() == 1.0f) {
                selectScene(i - 1);
                menuBuilt_ = 0;
                break;
            }
        }
    } else if (dx < -kSwipeSlop) {
        for (int i = 0; i < kScenes - 1; ++i) {
            if (panels_[i]->getScale() == 1.0f) {
                selectScene(i + 1);
                menuBuilt_ = 0;
                break;
            }
        }
    }
}

void LevelLayer::touchEnded(eng::Touch* touch) {
    const eng::Vec2 at = touch->getLocation();
    if (std::fabs(at.x - touchStart_.x) > kTapSlop || std::fabs(at.y - touchStart_.y) > kTapSlop) {
        return;
    }
    menuBuilt_ = 0;
    for (int i = 0; i < kScenes; ++i) {
        if (tapHitsPanel(i, at)) {
            GameSound::PlayEddects(kSoundButton);
            selectScene(i);
        }
    }
}

bool LevelLayer::tapHitsPanel(int i, const eng::Vec2& p) const {
    const eng::Sprite* panel = panels_[i];
    if (panel->getScaleX() == 0 || panel->getScaleY() == 0) {
        return false; // a hidden panel covers nothing
    }
    const eng::Vec2 local = panel->convertToNodeSpaceAR(p);
    const eng::Size size = panel->getTextureRect().size;
    return std::fabs(local.x) <= size.width / 2 && std::fabs(local.y) <= size.height / 2;
}

eng::Scene* createLevelSelectScene() {
    return sceneWith(LevelLayer::create());
}

/*
 * Builds the main menu screen: scenery, buttons, streaks that fly across it and the hand-over to
 * the daily reward panel. Set-up registers this layer in `Global::menuLayer`, loads the sprite
 * sheet, then adds scenery and buttons and starts two per-frame callbacks. One advances the frame
 * counter that launches the streaks; the other waits for that counter to move, opens the reward
 * panel and unschedules itself. The panel gets back to the menu through `Global::menuLayer` to
 * switch the buttons on again. Button handlers play a click, change scene, flip the sound switches
 * or call the host.
 */
#include "frontend/MenuLayer.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "engine/Director.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MotionStreak.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "frontend/FrontEndButtons.h"
#include "frontend/MeiRiLayer.h"
#include "sound/GameSound.h"
#include "sound/SoundSwitches.h"

namespace {

constexpr eng::Vec2 kScreenCentre{400, 240};
constexpr int kButtonSound = 0;

// Host notifications.
constexpr int kSmsStarted = 203;
constexpr int kSmsMoreGames = 208;
constexpr int kSmsRate = 209;

// Button positions.
constexpr eng::Vec2 kKaishiPos{470, 153};
constexpr eng::Vec2 kMoreGamesPos{690, 130};
constexpr eng::Vec2 kRatePos{730, 0};
constexpr eng::Vec2 kMoreMenuPos{10, 0};
constexpr eng::Vec2 kNvWangPos{540, 153};
constexpr eng::Vec2 kChengJiuPos{630, 30};
constexpr eng::Vec2 kHelpPos{560, 30};
constexpr eng::Vec2 kSheZhiPos{700, 30};
constexpr eng::Vec2 kTuichuPos{25, 454};

// The flying streaks: at frame counter `frame` a streak starts at `start`, fades over
// `fade` s and flies by kStreakFlight in `flight` s. The cycle restarts after the last.
struct StreakRow {
    int frame;
    eng::Vec2 start;
    float fade;
    float flight;
};
// The rows are matched by equality with the counter, one frame each. With the shared flight of
// (800, -360) the first row goes from (-266, 430) to (534, 70).
constexpr StreakRow kStreaks[] = {
    {50, {-266, 430}, 0.9f, 0.5f},
    {110, {-66, 460}, 0.7f, 0.6f},
    {170, {-466, 400}, 0.8f, 0.4f},
};
// Must not be smaller than the largest `frame` above, or that row would never be reached. At 170
// it equals the last row, so the last streak starts on the same frame the counter wraps.
constexpr int kStreakCycle = 170;
constexpr eng::Vec2 kStreakFlight{800, -360};
constexpr float kStreakScale = 1.3f;
constexpr eng::Color3B kStreakColour{255, 255, 0};

eng::Sprite* frameSprite(const char* name, const eng::Vec2& pos) {
    // The name is looked up among the frames already loaded, so the sheet has to be in the cache
    // first. Callers have to expect null.
    eng::Sprite* sprite = eng::Sprite::createWithSpriteFrameName(name);
    if (sprite != nullptr) {
        sprite->setPosition(pos);
    }
    return sprite;
}

// A figure of the scenery that sways between two points forever, 1.2 s each way.
void sway(eng::Node* node, const eng::Vec2& a, const eng::Vec2& b) {
    // The targets are absolute, so the node's starting position only shapes the first leg. The boy
    // starts at y 160, eases down to 156 and from then on swings between 156 and 170.
    node->runAction(eng::RepeatForever::create(
        eng::Sequence::create({eng::MoveTo::create(1.2f, a), eng::MoveTo::create(1.2f, b)})));
}

} // namespace

eng::Scene* createMainMenuScene() {
    return sceneWith(MenuLayer::create());
}

MenuLayer* MenuLayer::create() {
    return eng::createAutoreleased<MenuLayer>();
}

MenuLayer::~MenuLayer() {
    Global* global = Singleton<Global>::instance();
    // Clears the pointer only if it still names this layer. When a new menu is set up before the
    // old one is destroyed, the pointer already belongs to the new one and must survive.
    if (global->menuLayer == this) {
        global->menuLayer = nullptr;
    }
}

bool MenuLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    Singleton<Global>::instance()->menuLayer = this;
    // Has to come before the scenery and buttons, which ask for their pictures by frame name.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(
        "chengjiulingqu/ccmainlayer.plist");
    addScenery();
    m_nFrame = 0;
    addButtons();
    scheduleUpdate();
    setKeypadEnabled(true);
    // The reward panel is put off to a later frame because this layer is not yet part of a scene
    // while it is being set up, and the panel is attached to the running scene.
    schedule(&MenuLayer::MeiRi_update);
    return true;
}

// Siblings of equal z-order are drawn in the order they are added: the background must come first
// and the overlay last. The buttons are added after all of this and so lie on top.
void MenuLayer::addScenery() {
    if (eng::Sprite* bg = eng::Sprite::create("chengjiulingqu/cglayer_bg.jpg")) {
        bg->setPosition(kScreenCentre);
        addChild(bg);
    }
    if (eng::Sprite* che = frameSprite("che.png", {289, 223})) {
        addChild(che);
    }
    if (eng::Sprite* boy = frameSprite("boy.png", {636, 160})) {
        addChild(boy);
        sway(boy, {636, 156}, {636, 170});
    }
    if (eng::Sprite* title = frameSprite("name.png", {503, 372})) {
        title->setScale(0.7f);
        addChild(title);
    }
    if (eng::Sprite* girl = frameSprite("gril.png", {262, 230})) {
        addChild(girl);
        sway(girl, {270, 230}, {252, 230});
    }
    if (eng::Sprite* overlay = eng::Sprite::create("chengjiulingqu/touming.png")) {
        overlay->setPosition(kScreenCentre);
        addChild(overlay);
    }
}

void MenuLayer::addButtons() {
    eng::MenuItem* kaishi =
        imageButton("kaishi.png", eng::menuCallback(this, &MenuLayer::OnKaishi));
    if (kaishi != nullptr) {
        kaishi->runAction(pulseForever(0.9f, 0.88f, 1.0f, 0.66f, 0.66f));
    }
    m_pKaishiMenu = singleButtonMenu(kaishi, kKaishiPos);
    addChild(m_pKaishiMenu);

    eng::MenuItem* more =
        eng::MenuItemImage::create("chengjiulingqu/movegame.png", "chengjiulingqu/movegame.png",
                                   eng::menuCallback(this, &MenuLayer::onMoveGame));
    eng::MenuItem* rate =
        eng::MenuItemImage::create("chengjiulingqu/rate.png", "chengjiulingqu/rate.png",
                                   eng::menuCallback(this, &MenuLayer::onRate));
    m_pMoreMenu = eng::Menu::create({more, rate});
    for (auto [item, pos] : {std::pair{more, kMoreGamesPos}, std::pair{rate, kRatePos}}) {
        if (item != nullptr) {
            // With the anchor at the lower left corner, the positions name corners, not centres.
            // They are also relative to the menu, which sits at (10, 0): `kMoreGamesPos` (690,
            // 130) ends up at (700, 130) on the screen.
            item->setAnchorPoint(eng::Vec2(0, 0));
            item->setPosition(pos);
        }
    }
    m_pMoreMenu->setAnchorPoint(eng::Vec2(0, 0));
    m_pMoreMenu->setPosition(kMoreMenuPos);
    addChild(m_pMoreMenu);

    NvWangMoShi = eng::UserDefault::getInstance()->getInteger("NvWangMoShi", 0);
    eng::MenuItem* nvwang =
        imageButton("over_xingxing2.png", eng::menuCallback(this, &MenuLayer::OnNvWangMoShi));
    if (nvwang != nullptr) {
        nvwang->setScale(0);
    }
    m_pNvWangMenu = singleButtonMenu(nvwang, kNvWangPos);
    addChild(m_pNvWangMenu);

    m_pChengJiuMenu = singleButtonMenu(
        imageButton("chengjiumenu.png", eng::menuCallback(this, &MenuLayer::OnChengJiulingqu)),
        kChengJiuPos);
    addChild(m_pChengJiuMenu);
    m_pHelpMenu = singleButtonMenu(
        imageButton("helpmenu.png", eng::menuCallback(this, &MenuLayer::OnHelp)), kHelpPos);
    addChild(m_pHelpMenu);

    m_pSheZhiItem = imageButton("shezhimenu.png", eng::menuCallback(this, &MenuLayer::OnSheZhi));
    m_pSheZhiItem2 = imageButton("shezhimenu2.png", eng::menuCallback(this, &MenuLayer::OnSheZhi));
    m_pSheZhiMenu = singleButtonMenu(m_pSheZhiItem, kSheZhiPos);
    m_pSheZhiMenu2 = singleButtonMenu(m_pSheZhiItem2, kSheZhiPos);
    addChild(m_pSheZhiMenu);
    addChild(m_pSheZhiMenu2);
    // Needs both settings items to exist, since it scales them through the members set just above.
    showMusicLook(music_on_off != 0);

    m_pTuichuMenu = singleButtonMenu(
        imageButton("shangchengback.png", eng::menuCallback(this, &MenuLayer::OnTuichu)),
        kTuichuPos);
    addChild(m_pTuichuMenu);
}

// The two settings buttons overlap; the hidden one is scaled to 0 and so takes no touch.
void MenuLayer::showMusicLook(bool musicOn) {
    if (m_pSheZhiItem != nullptr) {
        m_pSheZhiItem->setScale(musicOn ? 1.0f : 0.0f);
    }
    if (m_pSheZhiItem2 != nullptr) {
        m_pSheZhiItem2->setScale(musicOn ? 0.0f : 1.0f);
    }
}

void MenuLayer::OnKaishi(eng::Object* sender) {
    (void)sender;
    GameSound::PlayEddects(kButtonSound);
    // Set before the scene is made, because the level select reads the progress of the mode chosen
    // here while it is being built.
    NvWangMoShi_type = 0;
    goToScene(createLevelSelectScene());
    setSMS(kSmsStarted);
}

void MenuLayer::OnChengJiulingqu(eng::Object* sender) {
    (void)sender;
    GameSound::PlayEddects(kButtonSound);
    goToScene(createAchievementsScene());
}

void MenuLayer::OnHelp(eng::Object* sender) {
    (void)sender;
    GameSound::PlayEddects(kButtonSound);
    goToScene(createHelpScene());
}

// The three switches always go together, so inverting them is switching all on or all off.
void MenuLayer::OnSheZhi(eng::Object* sender) {
    (void)sender;
    GameSound::PlayEddects(kButtonSound);
    // The click above is requested while the old setting still holds, so switching off is still
    // heard. After switching on it is requested a second time, now under the new setting.
    if (music_on_off != 0) {
        switchSoundOff();
        showMusicLook(false);
    } else {
        switchSoundOn();
        showMusicLook(true);
        GameSound::PlayEddects(kButtonSound);
    }
}

void MenuLayer::onMoveGame(eng::Object* sender) {
    (void)sender;
    setSMS(kSmsMoreGames);
}

void MenuLayer::onRate(eng::Object* sender) {
    (void)sender;
    setSMS(kSmsRate);
}

void MenuLayer::OnTuichu(eng::Object* sender) {
    (void)sender;
    GameSound::PlayEddects(kButtonSound);
    // Stored before the host is asked: a host may end the process inside QuitGame.
    g_saveData();
    QuitGame(0);
}

void MenuLayer::OnNvWangMoShi(eng::Object* sender) {
    (void)sender;
}

void MenuLayer::keyBackClicked() {
    GameSound::PlayEddects(kButtonSound);
    QuitGame(0);
}

void MenuLayer::update(float dt) {
    (void)dt;
    ++m_nFrame;
    // The rows are checked before the wrap below. Wrapping first would turn 170 into 0 and the
    // last row would never match.
    for (int row = 0; row < static_cast<int>(std::size(kStreaks)); ++row) {
        if (m_nFrame == kStreaks[row].frame) {
            flyStreak(row);
        }
    }
    if (m_nFrame >= kStreakCycle) {
        m_nFrame = 0;
    }
}

// The holder goes once the streak has flown and faded, so streaks do not pile up.
void MenuLayer::flyStreak(int row) {
    const StreakRow& s = kStreaks[row];
    eng::Node* holder = eng::Node::create();
    eng::MotionStreak* streak =
        eng::MotionStreak::create(s.fade, 2, 2, kStreakColour, "bullet.png");
    // Checked before anything is added to the tree, so a failure skips this one streak and leaves
    // nothing behind.
    if (holder == nullptr || streak == nullptr) {
        return;
    }
    // The holder stays at the start point and the streak moves inside it, so the flight is an
    // offset from the holder's origin.
    holder->setPosition(s.start);
    addChild(holder);
    streak->setScale(kStreakScale);
    holder->addChild(streak);
    streak->runAction(eng::MoveBy::create(s.flight, kStreakFlight));
    // The wait covers flight plus fade because the tail is still fading when the head stops: 0.5 +
    // 0.9 = 1.4 s for the first row. Removing the holder takes the streak with it.
    holder->runAction(eng::Sequence::create(
        {eng::DelayTime::create(s.flight + s.fade), eng::RemoveSelf::create()}));
}

void MenuLayer::MeiRi_update(float dt) {
    (void)dt;
    // `update` has not counted a frame yet, so try again on the next one. The counter is also 0
    // right after a wrap, but by then this callback has long been unscheduled.
    if (m_nFrame < 1) {
        return;
    }
    // Makes this a single shot: the reward is considered once for each menu built, not once per
    // frame.
    unschedule(&MenuLayer::MeiRi_update);
    // Must precede the creation of the panel. On a day without a reward the panel closes inside
    // `create()` and switches the buttons back on through `Global::menuLayer`; disabling them
    // afterwards would leave them dead.
    setButtonsEnabled(false);
    // A day already claimed closes the panel while it is made; nothing is added then.
    MeiRiLayer* panel = MeiRiLayer::create();
    eng::Scene* scene = eng::Director::getInstance()->getRunningScene();
    if (panel != nullptr && panel->isOpen() && scene != nullptr) {
        // The panel becomes a sibling of the menu layer, not its child. Added later at z-order 0,
        // it is drawn above a menu of the same order.
        scene->addChild(panel, 0, MeiRiLayer::kTag);
    }
}

void MenuLayer::setButtonsEnabled(bool enabled) {
    // The back key goes with the buttons, so it cannot ask the host to quit while the reward panel
    // is open.
    setKeypadEnabled(enabled);
    for (eng::Menu* menu : {m_pKaishiMenu, m_pChengJiuMenu, m_pHelpMenu, m_pSheZhiMenu,
                            m_pSheZhiMenu2, m_pTuichuMenu, m_pNvWangMenu}) {
        if (menu != nullptr) {
            menu->setEnabled(enabled);
        }
    }
}

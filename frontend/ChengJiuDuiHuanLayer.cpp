/*
 * Shows 23 rows in one container node that follows the finger, and pays out a row's coins when its
 * button is pressed. init loads the atlases, builds the rows, lays the frame and the back button
 * over them, adds the arrows and then decides which buttons are enabled. A claim runs from
 * OnLingJiang through the balance and the pop-up to gSaveDataGameLingQu, and a set mark in
 * m_bpJudgeHold keeps a row from paying again. The container's y is the whole scroll state:
 * touchesMoved keeps it between 0 and kListTop, and the arrows change when an end is reached.
 */
#include "frontend/ChengJiuDuiHuanLayer.h"

#include "app/GameData.h"
#include "app/GameTables.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "engine/LabelAtlas.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "engine/UserDefault.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "frontend/FrontEndButtons.h"
#include "sound/GameSound.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace {

constexpr eng::Vec2 kScreenCentre{400, 240};
constexpr int kButtonSound = 0;
constexpr int kClaimSound = 7;
constexpr int kPopUpGoneSound = 8;

// Row k (1 … 23) stands kRowStep lower than row k − 1; these are row 1's places.
constexpr float kRowStep = 90;
constexpr eng::Vec2 kPicturePos{433, 366};
constexpr eng::Vec2 kStripPos{274, 31}; // in the first picture's own space
constexpr eng::Vec2 kCoinPos{548, 334};
constexpr eng::Vec2 kRewardPos{566, 334};
constexpr float kRow2RewardX = 569;
constexpr float kRewardScale = 0.84f;
constexpr eng::Vec2 kClaimPos{668, 334};

constexpr eng::Vec2 kBackPos{67, 440};
constexpr eng::Vec2 kArrowUpPos{400, 446};
constexpr eng::Vec2 kArrowDownPos{400, 24};

// The reward digits: cells of 11 x 16 from '0'.
constexpr const char* kDigits = "chengjiulingqu/number.png";
constexpr int kDigitWidth = 11;
constexpr int kDigitHeight = 16;

// Kills of ordinary enemies for achievements 1 … 9, and of bosses for 17 … 19.
constexpr int kKillNpcGoal[9] = {1, 50, 100, 200, 500, 800, 1000, 2000, 5000};
constexpr int kKillBossGoal[3] = {1, 10, 100};
constexpr int kPackGoal = 20;
constexpr int kTopGunLevel = 10;
constexpr int kLastLevelOfScene = 7;

eng::Vec2 rowPos(const eng::Vec2& first, int k) {
    // k counts from 1, so row 1 keeps the given place and row 3 of the pictures stands at 366 − 2
    // · 90 = 186. Row 6 is already below the screen at −84 and comes into view as the container
    // rises.
    return eng::Vec2(first.x, first.y - kRowStep * static_cast<float>(k - 1));
}

std::string rewardText(int coins) {
    char text[32];
    std::snprintf(text, sizeof text, "%2d", coins);
    return text;
}

// The armory loads the upgrade levels into the gun records when it opens; before that, in a
// new run, the stored level ("qiang_type%d_level" of gun index + 1) is the gun's level.
int gunLevel(int index) {
    char key[32] = {};
    std::snprintf(key, sizeof key, "qiang_type%d_level", index + 1);
    // The larger of the two wins, so either source alone is enough: a record still at 0 with a
    // stored level of 10 gives 10. Without the key the store contributes 0.
    return std::max(Game_Qiang_Type_Level[index].level,
                    eng::UserDefault::getInstance()->getInteger(key, 0));
}

// Guns are numbered 1 … 9 here, as the player sees them (index + 1).
bool gunsAtTopLevel(std::initializer_list<int> guns) {
    return std::all_of(guns.begin(), guns.end(),
                       [](int gun) { return gunLevel(gun - 1) >= kTopGunLevel; });
}

} // namespace

eng::Scene* createAchievementsScene() {
    return sceneWith(ChengJiuDuiHuanLayer::create());
}

ChengJiuDuiHuanLayer* ChengJiuDuiHuanLayer::create() {
    return eng::createAutoreleased<ChengJiuDuiHuanLayer>();
}

// Evaluates the condition afresh from the globals at each call and keeps no result. It says
// nothing about whether the reward was taken; enableButtons combines it with m_bpJudgeHold for
// that. A k outside 1 … 23 gives false.
bool ChengJiuDuiHuanLayer::isAchieved(int k) {
    if (k >= 1 && k <= 9) {
        return g_CJ_KillNpc >= kKillNpcGoal[k - 1];
    }
    if (k >= 17 && k <= 19) {
        return g_CJ_KillBoss >= kKillBossGoal[k - 17];
    }
    if (k >= 20 && k <= 23) { // the last level of scene k − 20 was chosen last
        // The scene must match exactly, so at most one of these four holds at a time: scene 2 with
        // level 7 satisfies k = 22 alone.
        return g_GameLevel == k - 20 && g_GameSmlLevel >= kLastLevelOfScene;
    }
    switch (k) {
    case 10:
        return gunsAtTopLevel({1, 2});
    case 11:
        return gunsAtTopLevel({5, 6, 7, 8});
    case 12:
        return gunsAtTopLevel({3, 4});
    case 13:
        return Game_Qiang_Type_Level[8].locked == 0;
    case 14:
        return g_CJ_HpPack >= kPackGoal;
    case 15:
        return g_CJ_LeiPack >= kPackGoal;
    case 16:
        return g_CJ_KxPack >= kPackGoal;
    default:
        return false;
    }
}

bool ChengJiuDuiHuanLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    if (eng::Sprite* bg = eng::Sprite::create("chengjiulingqu/LevelLayer_bg.jpg")) {
        bg->setPosition(kScreenCentre);
        addChild(bg);
    }
    // The frame names used by the rows, the buttons and the arrows are looked up in this cache, so
    // the atlases have to be loaded before the add calls below.
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    frames->addSpriteFramesWithFile("chengjiulingqu/ccmainlayer.plist");
    frames->addSpriteFramesWithFile("chengjiulingqu/chengjiu.plist");
    frames->addSpriteFramesWithFile("chengjiulingqu/jinbi.plist");
    frames->addSpriteFramesWithFile("chengjiulingqu/jiantou.plist");

    // Children added later are drawn over earlier ones: the frame lies over the sliding rows, and
    // the back button and the arrows lie over the frame. enableButtons comes last because it needs
    // the buttons made by addRows.
    addRows();
    addFrameAndBack();
    addArrows();
    enableButtons();

    m_bStartPulse = true;
    scheduleUpdate();
    setTouchEnabled(true); // multi-touch at the standard priority: buttons come first
    setKeypadEnabled(true);
    return true;
}

void ChengJiuDuiHuanLayer::addRows() {
    m_pList = eng::Node::create();
    m_pList->setPosition(0, 0);
    addChild(m_pList);
    // Without a batch's picture (logged) its sprites still go into the list.
    eng::Node* pictures = eng::SpriteBatchNode::create("chengjiulingqu/chengjiu.png");
    eng::Node* coins = eng::SpriteBatchNode::create("chengjiulingqu/jinbi.png");
    pictures = pictures != nullptr ? pictures : m_pList;
    coins = coins != nullptr ? coins : m_pList;
    if (pictures != m_pList) {
        m_pList->addChild(pictures);
    }
    if (coins != m_pList) {
        m_pList->addChild(coins);
    }
    for (int k = 1; k <= kCount; ++k) {
        addRow(k, pictures, coins);
    }
}

void ChengJiuDuiHuanLayer::addRow(int k, eng::Node* pictures, eng::Node* coins) {
    char name[32] = {};
    std::snprintf(name, sizeof name, "chengjiu%d.png", k);
    if (eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(name)) {
        picture->setPosition(rowPos(kPicturePos, k));
        pictures->addChild(picture);
        // The row frames all hang from the first picture, one per row of the list.
        if (k == 1) {
            // The strips are placed in the picture's own space, so strip i lies i · 90 below the
            // first and moves with the list through its parent. Without the first picture there
            // are no strips.
            for (int i = 0; i < kCount; ++i) {
                if (eng::Sprite* strip =
                        eng::Sprite::createWithSpriteFrameName("chengjiutiao.png")) {
                    strip->setPosition(kStripPos.x, kStripPos.y - kRowStep * static_cast<float>(i));
                    picture->addChild(strip);
                }
            }
        }
    }
    if (eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("jinbi0.png")) {
        coin->setPosition(rowPos(kCoinPos, k));
        coins->addChild(coin);
        m_pCoin[k - 1] = coin;
    }
    const int reward = jinbi_num_font[k - 1];
    if (eng::LabelAtlas* label =
            eng::LabelAtlas::create(rewardText(reward), kDigits, kDigitWidth, kDigitHeight, '0')) {
        eng::Vec2 pos = rowPos(kRewardPos, k);
        if (k == 2) {
            pos.x = kRow2RewardX;
        }
        // Centred on the coin's line; the pop-up's label keeps the bottom left anchor.
        label->setAnchorPoint(eng::Vec2(0, 0.5f));
        label->setPosition(pos);
        label->setScale(kRewardScale);
        m_pList->addChild(label);
    }
    // k is captured by value, so each button claims its own row. The button gets a menu of its own
    // at the claim place, and the pulse scales that menu, not the button.
    eng::MenuItem* button = imageButton(
        "chengjiumenu11.png", [this, k](eng::Object*) { OnLingJiang(k); }, "chengjiumenu10.png");
    m_pLingQu[k - 1] = button;
    m_pLingQuMenu[k - 1] = singleButtonMenu(button, rowPos(kClaimPos, k));
    m_pList->addChild(m_pLingQuMenu[k - 1]);
}

void ChengJiuDuiHuanLayer::addFrameAndBack() {
    if (eng::Sprite* frame = eng::Sprite::create("chengjiulingqu/chengjiudi.png")) {
        frame->setPosition(kScreenCentre);
        addChild(frame);
    }
    addChild(singleButtonMenu(
        imageButton("chengjiuback.png", eng::menuCallback(this, &ChengJiuDuiHuanLayer::OnBack)),
        kBackPos));
}

void ChengJiuDuiHuanLayer::addArrows() {
    eng::Node* arrows = eng::SpriteBatchNode::create("chengjiulingqu/jiantou.png");
    if (arrows == nullptr) {
        arrows = this;
    } else {
        addChild(arrows);
    }
    eng::SpriteFrameCache* frames = eng::SpriteFrameCache::getInstance();
    m_pArrowUp = eng::Sprite::createWithSpriteFrameName("xuanqiangjiantou0.png");
    m_pArrowDown = eng::Sprite::createWithSpriteFrameName("xuanqiangjiantou0.png");
    if (m_pArrowUp == nullptr || m_pArrowDown == nullptr) {
        return;
    }
    m_pArrowUp->setPosition(kArrowUpPos);
    m_pArrowDown->setPosition(kArrowDownPos);
    m_pArrowDown->setFlipY(true);
    m_pArrowDown->setVisible(false);
    for (eng::Sprite* arrow : {m_pArrowUp, m_pArrowDown}) {
        arrows->addChild(arrow);
        creatFrameAnimation(arrow, frames, "xuanqiangjiantou%d.png", 0, 4, 0.15f);
    }
}

// A button is enabled by its condition, and disabled for good once its reward is claimed.
void ChengJiuDuiHuanLayer::enableButtons() {
    for (int k = 1; k <= kCount; ++k) {
        if (m_pLingQu[k - 1] != nullptr) {
            m_pLingQu[k - 1]->setEnabled(isAchieved(k) && m_bpJudgeHold[k - 1] == 0);
        }
    }
}

void ChengJiuDuiHuanLayer::update(float dt) {
    (void)dt;
    if (!m_bStartPulse) {
        return;
    }
    // The loop goes on after a hit, so the claimable rows start to pulse in the same frame and
    // stay in step. The flag then ends the scan; with nothing to claim the scan repeats every
    // frame.
    for (int k = 1; k <= kCount; ++k) {
        if (m_pLingQu[k - 1] != nullptr && m_pLingQu[k - 1]->isEnabled() &&
            m_bpJudgeHold[k - 1] == 0) {
            m_pLingQuMenu[k - 1]->runAction(pulseForever(0.66f, 0.2f, 1.06f, 0.3f, 0.5f));
            m_bStartPulse = false;
        }
    }
}

void ChengJiuDuiHuanLayer::OnLingJiang(int k) {
    if (k < 1 || k > kCount || m_bpJudgeHold[k - 1] != 0) {
        return; // a reward is paid once
    }
    const int reward = jinbi_num_font[k - 1];
    // The balance changes before gSaveDataGameLingQu runs, because that call stores g_GameMoney
    // together with the claim mark.
    addSaturating(g_GameMoney, reward);
    if (m_pCoin[k - 1] != nullptr) {
        m_pCoin[k - 1]->stopAllActions();
    }
    m_pLingQuMenu[k - 1]->stopAllActions();
    // The pulse may have been stopped halfway, say at 1.04, so the scale is put back by hand.
    m_pLingQuMenu[k - 1]->setScale(1);
    m_pLingQu[k - 1]->setEnabled(false);
    create_HuoQuChengGong(reward);
    gSaveDataGameLingQu(k - 1);
}

void ChengJiuDuiHuanLayer::create_HuoQuChengGong(int coins) {
    GameSound::PlayEddects(kClaimSound);
    eng::Sprite* popUp = eng::Sprite::createWithSpriteFrameName("chenggonghuode.png");
    if (popUp == nullptr) {
        return;
    }
    popUp->setPosition(kScreenCentre);
    popUp->setScale(0);
    addChild(popUp);
    if (eng::Sprite* coin = eng::Sprite::createWithSpriteFrameName("jinbi0.png")) {
        coin->setPosition(218, 25);
        popUp->addChild(coin);
    }
    m_pPopUpLabel =
        eng::LabelAtlas::create(rewardText(coins), kDigits, kDigitWidth, kDigitHeight, '0');
    if (m_pPopUpLabel != nullptr) {
        m_pPopUpLabel->setPosition(242, 18);
        popUp->addChild(m_pPopUpLabel);
    }
    // The coin and the digits are children, so they scale and move with the picture. The sequence
    // lasts 0.38 + 0.66 + 3 · 0.1 + 0.3 + 0.1 = 1.74 s, and its last step hands the picture to
    // delete_HuoQuChengGong.
    popUp->runAction(eng::Sequence::create({
        eng::ScaleTo::create(0.38f, 1.0f),
        eng::DelayTime::create(0.66f),
        eng::MoveTo::create(0.1f, eng::Vec2(400, 220)),
        eng::MoveTo::create(0.1f, eng::Vec2(400, 260)),
        eng::MoveTo::create(0.1f, kScreenCentre),
        eng::ScaleTo::create(0.3f, 1.5f),
        eng::ScaleTo::create(0.1f, 0.0f),
        eng::CallFunc::create(this, &ChengJiuDuiHuanLayer::delete_HuoQuChengGong),
    }));
}

void ChengJiuDuiHuanLayer::delete_HuoQuChengGong(eng::Node* popUp) {
    GameSound::PlayEddects(kPopUpGoneSound);
    // A second claim within those 1.74 s has already put its own label in m_pPopUpLabel. The
    // parent test clears the pointer only when it belongs to the pop-up that is ending.
    if (m_pPopUpLabel != nullptr && m_pPopUpLabel->getParent() == popUp) {
        m_pPopUpLabel = nullptr;
    }
    popUp->removeAllChildrenWithCleanup(true);
    popUp->removeFromParentAndCleanup(true);
}

void ChengJiuDuiHuanLayer::OnBack(eng::Object* sender) {
    (void)sender;
    GameSound::PlayEddects(kButtonSound);
    goToScene(createMainMenuScene());
}

void ChengJiuDuiHuanLayer::keyBackClicked() {
    QuitGame(0);
}

void ChengJiuDuiHuanLayer::showArrows(bool atStart) {
    if (m_pArrowUp != nullptr && m_pArrowDown != nullptr) {
        m_pArrowUp->setVisible(atStart);
        m_pArrowDown->setVisible(!atStart);
    }
}

void ChengJiuDuiHuanLayer::touchesBegan(const eng::TouchSet& touches) {
    if (!touches.empty()) {
        m_lastTouch = touches.front()->getLocation();
    }
}

// At either end the last point stays where it was, so a finger that overshot has to come
// back past the point where the end was reached before the list moves again.
void ChengJiuDuiHuanLayer::touchesMoved(const eng::TouchSet& touches) {
    if (touches.empty() || m_pList == nullptr) {
        return;
    }
    const eng::Vec2 now = touches.front()->getLocation();
    // Dragging upwards raises the list and brings later rows in. With the list at 0 and the last
    // point at 200, a move to 180 gives −20 and is held at 0; the finger must then pass 200 again,
    // and 210 gives an offset of 10.
    const float y = m_pList->getPositionY() + (now.y - m_lastTouch.y);
    if (y < 0) {
        m_pList->setPosition(0, 0);
        showArrows(true);
    } else if (y > kListTop) {
        // At 1808 row 23 has its picture at 366 − 22 · 90 + 1808 = 194, inside the 480-high
        // screen.
        m_pList->setPosition(0, kListTop);
        showArrows(false);
    } else {
        // Between the ends the arrows keep the state of the end reached last.
        m_pList->setPosition(0, y);
        m_lastTouch = now;
    }
}

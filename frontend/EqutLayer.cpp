/*
 * Sells and upgrades guns and items from one screen with two views, a swipeable gun carousel and a
 * row of item buttons. The selection is held in selectedGun_ and selectedItem_, of which one is 0
 * while the other is in use. Taps and swipes change the selection and the purchase methods change
 * the globals and the store, while update rereads that state every frame and sets locks, prices,
 * badges and buttons from it. The offer of the day is worked out first in each pass, because the
 * visible badge decides both the prices shown and the price paid.
 */
#include "frontend/EqutLayer.h"

#include "app/CFontNumber.h"
#include "app/CToastLayer.h"
#include "app/DeviceDate.h"
#include "app/GameData.h"
#include "app/GameTables.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/UiTables.h"
#include "engine/LabelAtlas.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Touch.h"
#include "engine/UserDefault.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "frontend/ArmoryOffers.h"
#include "frontend/ArmoryTables.h"
#include "sound/GameSound.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

using namespace armory;

namespace {

// ---- Layout (design space unless a parent is named) -------------------------------------

constexpr const char* kAtlas = "chengjiulingqu/ccmainlayer.plist";
constexpr const char* kArrowAtlas = "chengjiulingqu/jiantou.plist";
constexpr const char* kCoinAtlas = "chengjiulingqu/jinbi.plist";
constexpr const char* kSmallDigits = "chengjiulingqu/zidannum.png"; // 9 × 11
// The small digits are shown half as large again: 11 px glyphs do not read on a phone.
constexpr float kSmallDigitScale = 1.5f;
constexpr const char* kPriceDigits = "chengjiulingqu/number.png"; // 11 × 16

const eng::Vec2 kScreenCentre(400, 240);
const eng::Vec2 kBackButton(40, 448);
const eng::Vec2 kStartButton(703, 42);
const eng::Vec2 kBuyButton(431, 118);
const eng::Vec2 kUpgradeButton(335, 118);
const eng::Vec2 kUnlockButton(725, 350);
const eng::Vec2 kAttributePanel(116, 144);
const eng::Vec2 kMagazineDigits(76, 5); // in the attribute panel
const eng::Vec2 kBars[3] = {{88, 177.5f}, {88, 153}, {88, 127}};
constexpr float kBarHeight = 10;
constexpr float kBarUnit = 1.17f;
// The factor is 100 / 260. With it bar A's largest target draws 260 · 1.17 · 0.3846154 = 117 wide,
// the same as a target of 100 in the other two bars.
constexpr float kBarAShrink = 0.3846154f; // bar A's targets run up to 260
const eng::Vec2 kSuperGunSilhouette(664, 236);
const eng::Vec2 kSuperGunTitle(633, 350);
constexpr float kPieceScale = 0.8f;
const eng::Vec2 kGunPicture(335, 242);
const eng::Vec2 kGunNamePlate(-74, 158); // in the gun picture
const eng::Vec2 kFrameInside(90, 40);    // icon, lock and offer frame in a carousel frame
constexpr float kFrameLockScale = 2.0f;
const eng::Vec2 kLevelLabel(406, 334);
const eng::Vec2 kLevelDigits(45, 7);
const eng::Vec2 kPriceAtBuy(422, 192);
const eng::Vec2 kPriceAtUpgrade(306, 162);
const eng::Vec2 kPriceDigitsInLabel(70, 5);
const eng::Vec2 kArrowRight(660, 424);
const eng::Vec2 kArrowLeft(128, 424);
constexpr float kArrowFrameTime = 0.15f;
const eng::Vec2 kCoinIcon(516, 42);
const eng::Vec2 kBalance(533, 35);
const eng::Vec2 kGirlStart(-237, 167);
const eng::Vec2 kGirlLow(334, 164);
const eng::Vec2 kGirlHigh(334, 170);
constexpr float kGirlMoveTime = 0.16f;
const eng::Vec2 kIntroBox(317, 326); // in the girl

// Carousel places: the selected frame, its neighbours, the two hidden ends.
constexpr float kCarouselY = 424;
constexpr float kSelectedX = 390, kPreviousX = 220, kNextX = 560, kLeftEndX = 100, kRightEndX = 680;
// frameAtFullSize and xuanqiang recognise the selected frame by comparing its scale with
// kSelectedScale exactly, so code that puts a frame in the middle has to use this constant.
constexpr float kSelectedScale = 1.1f, kNeighbourScale = 0.7f;
constexpr float kMoveTime = 0.26f;
constexpr float kBlinkTime = 0.36f;
constexpr float kSwipeStripY = 370; // swipes count only above this
// A release nearer than this to the start, on both axes, is a tap; a sideways move beyond it is a
// swipe.
constexpr float kTapSlop = 5;

// Item tab.
const eng::Vec2 kItemInside(54, 32); // lock and offer frame in an item button
constexpr float kItemLockScale = 1.5f;
// chooseItem recognises the button already chosen by exactly this scale.
constexpr float kItemSelectedScale = 1.2f;
const eng::Vec2 kItemPicture(269, 242);
const eng::Vec2 kFiveLabel(169, 72); // in the first-aid picture
const eng::Vec2 kQuantityLabel(406, 334);
const eng::Vec2 kQuantityDigits(42, 4);
const eng::Vec2 kBadge(280, 320);
const eng::Vec2 kFullPriceLabel(454, 192);
const eng::Vec2 kCurrentPriceLabel(422, 167);
const eng::Vec2 kFullPriceDigits(70, 34);   // in the current-price label
const eng::Vec2 kCurrentPriceDigits(70, 9); // in the current-price label

// Pop-ups.
constexpr float kPopupGrowTime = 0.4f, kPopupShakeTime = 0.1f, kPopupSwellTime = 0.3f,
                kPopupVanishTime = 0.1f;

// Draw order among the layer's children.
constexpr int zItems = 2;
constexpr int zBadges = 3;
constexpr int zIntroduction = 20;
constexpr int zPopup = 30;
constexpr int zToast = 40;

eng::UserDefault* store() {
    return eng::UserDefault::getInstance();
}

int storedInt(const char* key) {
    return store()->getInteger(key, 0);
}

/// The key of a pattern and a number, in the 32-byte buffer every key name uses.
struct Key {
    // The text lives inside the Key. A temporary such as Key(pattern, n).text lasts until the end
    // of the full expression, so it can be passed to a call but its pointer must not be kept.
    char text[32] = {};
    Key(const char* pattern, int n) { std::snprintf(text, sizeof text, pattern, n); }
};

/// A sprite of an atlas frame; an empty sprite (the cache logs the name) keeps the layout
/// going when the frame is missing.
eng::Sprite* frameSprite(const char* name) {
    if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(name)) {
        return s;
    }
    return eng::Sprite::create();
}

eng::Sprite* fileSprite(const char* file) {
    if (eng::Sprite* s = eng::Sprite::create(file)) {
        return s;
    }
    return eng::Sprite::create();
}

eng::Sprite* addFrame(eng::Node* parent, const char* name, const eng::Vec2& at, int z = 0) {
    eng::Sprite* s = frameSprite(name);
    s->setPosition(at);
    parent->addChild(s, z);
    return s;
}

/// A digit node over a strip whose cells are width × height, drawn at `scale` from its
/// position (the digits' lower left).
CFontNumber* addDigits(eng::Node* parent, const char* strip, int width, int height,
                       const eng::Vec2& at, float scale = 1.0f) {
    auto* digits = new CFontNumber();
    // The node is not yet in the autorelease pool here, so a failed one is deleted by hand.
    // Callers may then hold null, which setDigits accepts.
    if (!digits->init()) {
        delete digits;
        return nullptr;
    }
    digits->autorelease();
    digits->InitAttribute(strip);
    digits->digitWidth = width;
    digits->digitHeight = height;
    digits->SetNumber(0);
    digits->setPosition(at);
    digits->setAnchorPoint(eng::Vec2(0, 0));
    digits->setScale(scale);
    parent->addChild(digits);
    return digits;
}

/// A button in a menu of its own whose origin is the screen's bottom left.
eng::MenuItem* addButton(eng::Node* parent, const char* normal, const char* pressed,
                         const eng::Vec2& at, eng::MenuCallback callback, int z = 1) {
    eng::MenuItem* item = eng::MenuItemImage::create(normal, pressed, std::move(callback));
    if (item == nullptr) {
        item = eng::MenuItem::create(); // the missing picture is logged; keep a button
    }
    item->setPosition(at);
    eng::Menu* menu = eng::Menu::create({item});
    menu->setPosition(0, 0);
    parent->addChild(menu, z);
    return item;
}

eng::Action* forever(eng::ActionInterval* a) {
    return eng::RepeatForever::create(a);
}

/// Opacity to `low` and back to 255, each way in `time`, forever.
eng::Action* blink(float time, uint8_t low = 0) {
    return forever(
        eng::Sequence::createWith(eng::FadeTo::create(time, low), eng::FadeTo::create(time, 255)));
}

/// The pulse of the buy, upgrade and unlock buttons.
eng::Action* pulse(float high) {
    // One round takes 1.8 s: down to 0.8, up to `high`, then back to 1.
    return forever(eng::Sequence::createWith(eng::ScaleTo::create(0.6f, 0.8f),
                                             eng::ScaleTo::create(0.6f, high),
                                             eng::ScaleTo::create(0.6f, 1.0f)));
}

bool isShown(const eng::Node* node) {
    return node != nullptr && node->isVisible();
}

/// Shows or hides a button. The buy and upgrade buttons pulse by scale for ever, so a hidden
/// button is made invisible too (an invisible item takes no touch); a shown one comes back
/// at scale 1 if it was scaled away.
void setScaledIn(eng::Node* node, bool shown) {
    if (node == nullptr) {
        return;
    }
    node->setVisible(shown);
    if (!shown) {
        node->setScale(0);
    } else if (node->getScale() == 0) {
        node->setScale(1);
    }
}

bool isScaledIn(const eng::Node* node) {
    return node != nullptr && node->isVisible() && node->getScale() != 0;
}

bool isLocked(int gun) {
    // Guns count from 1 in this class while the records count from 0, so gun 3 is record 2.
    return Game_Qiang_Type_Level[gun - 1].locked != 0;
}

void playTap() {
    GameSound::PlayEddects(0);
}

} // namespace

// ---- Creation -----------------------------------------------------------------------------

EqutLayer* EqutLayer::create() {
    return eng::createAutoreleased<EqutLayer>();
}

EqutLayer::~EqutLayer() = default;

// Builds the nodes in dependency order and runs one refresh by hand before the timers start. The
// refresh methods use most nodes without a null check, so new nodes they touch have to be created
// before the update(0) call.
bool EqutLayer::init() {
    if (!Layer::init()) {
        return false;
    }
    CanvasIndex = 10;
    noMoneyShowing_ = false;
    ChaoJiDanJia = storedInt("ChaoJiDanJia");
    if (!createBackgroundAndButtons()) {
        return false;
    }
    // Has to precede the panel and the labels: sj(1) picks the bar targets and upgradeCost(1) the
    // first price from levelIndex_, which is filled here.
    loadGunLevels();
    createAttributePanel();
    createSuperGunArea();
    createGunPictures();
    createCarousel();
    createLabels();
    createArrowsAndBalance();
    createItemTab();
    createOfferBadgesAndPrices();
    // This call also settles superGunLocked_, which createIntroduction reads next to decide
    // whether there is anything to introduce.
    refreshSuperGun(); // the pieces may have completed the super gun since the last visit
    createIntroduction();

    // The first frame drawn already shows today's offer and the selection's prices.
    update(0);
    scheduleUpdate();
    // The bars grow on a timer of their own, apart from the refresh in update.
    schedule(&EqutLayer::xuanqiang_shuxing_update);
    setTouchMode(TouchMode::OneByOne);
    // Just after the menus (priority −128), so that the buttons take their touches first.
    setTouchPriority(eng::Menu::kHandlerPriority + 1);
    setTouchEnabled(true);
    setKeypadEnabled(true);
    return true;
}

bool EqutLayer::createBackgroundAndButtons() {
    eng::Sprite* background = fileSprite("chengjiulingqu/EqutLayer_bg.jpg");
    background->setPosition(kScreenCentre);
    addChild(background, -1);
    // The buttons below and the later create methods name frames of this atlas, so it is loaded
    // before them.
    eng::SpriteFrameCache::getInstance()->addSpriteFramesWithFile(kAtlas);

    addButton(this, "LevelLayer_back.png", "LevelLayer_back.png", kBackButton,
              eng::menuCallback(this, &EqutLayer::OnBack));
    addButton(this, "jizhan.png", "jizhan.png", kStartButton,
              eng::menuCallback(this, &EqutLayer::GoGAME));
    buyItem_ = addButton(this, "goumai.png", "goumai2.png", kBuyButton,
                         eng::menuCallback(this, &EqutLayer::OnGouMai));
    upgradeItem_ = addButton(this, "shengji.png", "shengji2.png", kUpgradeButton,
                             eng::menuCallback(this, &EqutLayer::OnShengJi));
    // These pulses run on while a button is hidden and keep changing its scale, which is why
    // setScaledIn also switches the visibility.
    buyItem_->runAction(pulse(1.2f));
    upgradeItem_->runAction(pulse(1.2f));
    return true;
}

// Brings the stored levels into both the gun records and levelIndex_. The index is the level minus
// 1, and the two have to be changed together, since prices and bars go by the index while the
// records carry the level.
void EqutLayer::loadGunLevels() {
    for (int n = 1; n <= kCarouselGuns; ++n) {
        GunRecord& gun = Game_Qiang_Type_Level[n - 1];
        const int stored = storedInt(Key("qiang_type%d_level", n).text);
        // A stored 0 means that no level was saved, since saved levels start at 1. Out-of-range
        // values are pulled in: −3 becomes level 1 with index 0.
        if (stored != 0) {
            // A damaged key must not index past the gun's row of prices.
            const int level = stored < 1 ? 1 : (stored > kMaxGunLevel ? kMaxGunLevel : stored);
            levelIndex_[n - 1] = level - 1;
            gun.level = level;
        } else {
            levelIndex_[n - 1] = 0;
            if (gun.locked == 0 && gun.level < 1) {
                gun.level = 1; // bought in a battle: owned guns start at level 1
            }
        }
    }
}

void EqutLayer::createAttributePanel() {
    attributePanel_ = addFrame(this, "shuxinglan.png", kAttributePanel);
    magazineNumber_ =
        addDigits(attributePanel_, kSmallDigits, 9, 11, kMagazineDigits, kSmallDigitScale);
    for (int i = 0; i < 3; ++i) {
        bars_[i] = fileSprite("chengjiulingqu/huolitiao.png");
        // With the anchor at the lower left the bar's left end stays put while cutBars changes its
        // width.
        bars_[i]->setAnchorPoint(eng::Vec2(0, 0));
        bars_[i]->setPosition(kBars[i]);
        addChild(bars_[i]);
    }
    sj(1);
    // Copying the targets makes the bars appear at full length when the screen opens; they grow
    // from 0 only after a change of gun.
    shownA_ = targetA_;
    shownB_ = targetB_;
    shownC_ = targetC_;
    cutBars();
}

void EqutLayer::createSuperGunArea() {
    addFrame(this, "heiqiang9.png", kSuperGunSilhouette);
    addFrame(this, "zongjiezhe.png", kSuperGunTitle);
    char name[32];
    // Each slot gets a picture that stays visible and, above it at the same place, the piece
    // itself. A second picture of the piece lies over the large silhouette. refreshPieces shows
    // the last two once the piece is collected.
    for (int k = 1; k <= 10; ++k) {
        const eng::Vec2 slot(static_cast<float>(NbQiang_HuiKuang_pos[k - 1].x),
                             static_cast<float>(NbQiang_HuiKuang_pos[k - 1].y));
        std::snprintf(name, sizeof name, "hui%d.png", k);
        addFrame(this, name, slot)->setScale(kPieceScale);
        std::snprintf(name, sizeof name, "sui%d.png", k);
        pieceIcons_[k - 1] = addFrame(this, name, slot, 1);
        pieceIcons_[k - 1]->setScale(kPieceScale);
        // Slot order and overlay order differ: kPieceOverlay gives the one-based overlay number
        // for slot k, and that number picks both the image and its place.
        const int p = kPieceOverlay[k - 1];
        std::snprintf(name, sizeof name, "qiangsui%d.png", p);
        const eng::Vec2 at(static_cast<float>(NbQiang_Sui_pos[p - 1].x),
                           static_cast<float>(NbQiang_Sui_pos[p - 1].y));
        pieceOverlays_[k - 1] = addFrame(this, name, at, 1);
        pieceOverlays_[k - 1]->setScale(kPieceScale);
    }
    unlockItem_ = addButton(this, "tiqianjiesuo.png", "tiqianjiesuo2.png", kUnlockButton,
                            eng::menuCallback(this, &EqutLayer::TiQianJieSuo));
    unlockItem_->runAction(pulse(1.05f));
}

void EqutLayer::createGunPictures() {
    for (int n = 1; n <= kCarouselGuns; ++n) {
        gunPictures_[n - 1] = addFrame(this, kCarousel[n - 1].picture, kGunPicture);
        // The name plate is a child of the picture, so switching the picture's visibility switches
        // both.
        addFrame(gunPictures_[n - 1], kCarousel[n - 1].namePlate, kGunNamePlate);
        gunPictures_[n - 1]->setVisible(n == selectedGun_);
    }
}

void EqutLayer::createCarousel() {
    for (int n = 1; n <= kCarouselGuns; ++n) {
        eng::Sprite* frame = frameSprite("xiaokuang.png");
        frames_[n - 1] = frame;
        frameIcons_[n - 1] = addFrame(frame, kCarousel[n - 1].picture, kFrameInside);
        frameIcons_[n - 1]->setScale(kCarousel[n - 1].iconScale);
        // Gun 1 gets neither a lock nor an offer frame, so loops over frameLocks_ and frameOffers_
        // start at gun 2.
        if (n >= 2) {
            frameLocks_[n - 1] = addFrame(frame, "suo.png", kFrameInside, 1);
            frameLocks_[n - 1]->setScale(kFrameLockScale);
            frameOffers_[n - 1] = addFrame(frame, "tehuidakuang.png", kFrameInside, 2);
        }
        // This is the resting layout for gun 1: itself in the middle, gun 2 to its right, the
        // others at scale 0 at the right end. It has to agree with what moveCarouselTo(1) would
        // reach.
        if (n == 1) {
            frame->setPosition(kSelectedX, kCarouselY);
            frame->setScale(kSelectedScale);
            frame->runAction(blink(kBlinkTime));
        } else if (n == 2) {
            frame->setPosition(kNextX, kCarouselY);
            frame->setScale(kNeighbourScale);
        } else {
            frame->setPosition(kRightEndX, kCarouselY);
            frame->setScale(0);
        }
        addChild(frame);
    }
}

void EqutLayer::createLabels() {
    levelLabel_ = addFrame(this, "dengji.png", kLevelLabel);
    levelNumber_ = addDigits(levelLabel_, kSmallDigits, 9, 11, kLevelDigits, kSmallDigitScale);
    priceLabel_ = addFrame(this, "jiage.png", kPriceAtBuy);
    priceLabel_->setVisible(false);
    priceNumber_ = addDigits(priceLabel_, kPriceDigits, 11, 16, kPriceDigitsInLabel);
    setDigits(priceNumber_, upgradeCost(1), shownPrice_);
}

void EqutLayer::createArrowsAndBalance() {
    eng::SpriteFrameCache* cache = eng::SpriteFrameCache::getInstance();
    cache->addSpriteFramesWithFile(kArrowAtlas);
    arrowRight_ = addFrame(this, "xuanguanjiantou0.png", kArrowRight);
    creatFrameAnimation(arrowRight_, cache, "xuanguanjiantou%d.png", 0, 5, kArrowFrameTime);
    // Gun 1 is selected at the start, and that end of the carousel goes with the left arrow, as in
    // showArrowTowards.
    arrowRight_->setVisible(false);
    arrowLeft_ = addFrame(this, "xuanguanjiantou0.png", kArrowLeft);
    arrowLeft_->setFlipX(true);
    creatFrameAnimation(arrowLeft_, cache, "xuanguanjiantou%d.png", 0, 5, kArrowFrameTime);

    cache->addSpriteFramesWithFile(kCoinAtlas);
    addFrame(this, "jinbi0.png", kCoinIcon);
    balanceLabel_ = eng::LabelAtlas::create("0", kPriceDigits, 11, 16, '0');
    if (balanceLabel_ != nullptr) { // without its digits (logged) the balance is not shown
        balanceLabel_->setPosition(kBalance);
        addChild(balanceLabel_);
        refreshBalance();
    }
}

void EqutLayer::createIntroduction() {
    // superGunLocked_ was set by refreshSuperGun just before; once the gun is owned the
    // introduction is left out and introduction_ keeps no nodes from here.
    if (!superGunLocked_) {
        return;
    }
    eng::Sprite* overlay = addFrame(this, "mengban.png", kScreenCentre, zIntroduction);
    // An invisible picture blown up over the whole screen: any tap closes the introduction.
    eng::Sprite* catcher = frameSprite("npc_hpp_top.png");
    catcher->setOpacity(0);
    eng::MenuItem* button = eng::MenuItemSprite::create(
        catcher, nullptr, eng::menuCallback(this, &EqutLayer::GuanJieShao));
    eng::Sprite* girl = addFrame(this, "gril.png", kGirlStart, zIntroduction);
    addFrame(girl, "lajiqiangjianjiekuang.png", kIntroBox);
    // The first move brings the girl in from x = −237 within 0.16 s. Later rounds start at x =
    // 334, so they only bob between y = 164 and y = 170.
    girl->runAction(
        forever(eng::Sequence::createWith(eng::MoveTo::create(kGirlMoveTime, kGirlLow),
                                          eng::MoveTo::create(kGirlMoveTime, kGirlHigh))));
    introduction_[0] = overlay;
    introduction_[1] = girl;
    if (button != nullptr) {
        // Anchored at the lower left and scaled by 1000, the small picture reaches from the
        // screen's corner far beyond its other edges.
        button->setAnchorPoint(eng::Vec2(0, 0));
        button->setPosition(0, 0);
        button->setScale(1000);
        eng::Menu* menu = eng::Menu::create({button});
        menu->setPosition(0, 0);
        addChild(menu, zIntroduction);
        introduction_[2] = button;
    }
}

void EqutLayer::createItemTab() {
    const eng::MenuCallback callbacks[4] = {
        eng::menuCallback(this, &EqutLayer::OnZhuangBei2),
        eng::menuCallback(this, &EqutLayer::OnZhuangBei3),
        eng::menuCallback(this, &EqutLayer::OnZhuangBei4),
        eng::menuCallback(this, &EqutLayer::OnZhuangBei5),
    };
    for (int item = kFirstAid; item <= kMagazine; ++item) {
        const ItemRow& row = itemRow(item);
        // The item numbers are consecutive from kFirstAid, so this difference indexes the
        // callbacks and the arrays of buttons, icons, locks and pictures.
        const int i = item - kFirstAid;
        eng::MenuItem* button = eng::MenuItemSprite::create(
            frameSprite("xiaoxiaokuang.png"), frameSprite("xiaoxiaokuang.png"),
            frameSprite("xiaoxiaokuang.png"), callbacks[i]);
        if (button == nullptr) {
            button = eng::MenuItem::create(callbacks[i]);
        }
        // Centred on its menu's origin, so the menu's place is the button's centre and the
        // chosen button grows about it.
        button->setPosition(0, 0);
        button->setCascadeOpacityEnabled(true); // the whole button blinks while chosen
        itemIcons_[i] = addFrame(button, row.icon, eng::Vec2(row.iconX, row.iconY), 1);
        itemIcons_[i]->setScale(row.iconScale);
        // These two are bought once and carry a lock until then. The other two have no lock
        // sprite, so refreshItemLocks must stay with this pair.
        if (item == kShield || item == kBodyArmour) {
            itemLocks_[i] = addFrame(button, "suo.png", kItemInside, 2);
            itemLocks_[i]->setScale(kItemLockScale);
        }
        itemOffers_[i] = addFrame(button, "tehuixiaokuang.png", kItemInside, 3);
        eng::Menu* menu = eng::Menu::create({button});
        menu->setAnchorPoint(eng::Vec2(0, 0));
        menu->setPosition(row.buttonX, row.buttonY);
        // The table's scale goes on the menu, which leaves the button's own scale free to mean
        // chosen (1.2) or not (1).
        menu->setScale(row.buttonScale);
        addChild(menu, zItems);
        itemButtons_[i] = button;

        eng::Sprite* picture = addFrame(this, row.icon, kItemPicture, zItems);
        addFrame(picture, row.namePlate, eng::Vec2(row.plateX, row.plateY));
        if (item == kFirstAid) {
            addFrame(picture, "5ge.png", kFiveLabel);
        }
        picture->setVisible(false);
        itemPictures_[i] = picture;
    }
    quantityLabel_ = addFrame(this, "shuliang.png", kQuantityLabel, zItems);
    quantityLabel_->setVisible(false);
    quantityNumber_ =
        addDigits(quantityLabel_, kSmallDigits, 9, 11, kQuantityDigits, kSmallDigitScale);
}

void EqutLayer::createOfferBadgesAndPrices() {
    for (int b = 0; b < 4; ++b) {
        gunBadges_[b] = addFrame(this, kBadges[b].image, kBadge, zBadges);
        itemBadges_[b] = addFrame(this, kBadges[b].image, kBadge, zBadges);
        // The starting state of the badges is provisional: the update(0) in init runs
        // DaZhe_caozuo, which sets them for today's tier and the current selection.
        const bool visible = kBadges[b].percent == 85;
        gunBadges_[b]->setVisible(visible);
        itemBadges_[b]->setVisible(visible);
    }
    fullPriceLabel_ = addFrame(this, "yuanjia.png", kFullPriceLabel, zBadges);
    currentPriceLabel_ = addFrame(this, "xianjia.png", kCurrentPriceLabel, zBadges);
    fullPriceLabel_->setVisible(false);
    currentPriceLabel_->setVisible(false);
    fullPriceNumber_ = addDigits(currentPriceLabel_, kPriceDigits, 11, 16, kFullPriceDigits);
    currentPriceNumber_ = addDigits(currentPriceLabel_, kPriceDigits, 11, 16, kCurrentPriceDigits);
    const int price = level_money[10];
    setDigits(fullPriceNumber_, price, shownFullPrice_);
    // validTier is applied to the stored number before it is used as an index into kOfferTiers.
    setDigits(currentPriceNumber_,
              discountedPrice(price, kOfferTiers[validTier(storedInt("ZheKou"))].percent),
              shownCurrentPrice_);
}

// ---- Carousel -----------------------------------------------------------------------------

void EqutLayer::xuanqiang(int n) {
    if (n < 1 || n > kCarouselGuns) {
        return;
    }
    eng::Sprite* frame = frames_[n - 1];
    // The scale is read before the carousel moves. A frame still on its way is below 1.1 and
    // counts as not selected, so tapping it does not buy.
    const bool wasSelected = frame->getScale() == kSelectedScale;
    selectedGun_ = n;
    // A tap on the locked gun already in the middle buys it. selectedGun_ is set above because
    // buySelectedGun works on that field.
    if (wasSelected && isLocked(n)) {
        maimai();
        return;
    }
    if (!wasSelected) {
        shownA_ = shownB_ = shownC_ = 0; // the bars grow again
    }
    moveCarouselTo(n);
    sj(n);
    DaZhe_update(0); // the prices of the new selection, before any other touch
}

// Sends the frames to their places around gun n. For n = 4, gun 3 goes to x = 220 and gun 5 to
// 560, guns 2 and 6 shrink to nothing at the ends, and the rest are set there at once.
void EqutLayer::moveCarouselTo(int n) {
    for (int m = 1; m <= kCarouselGuns; ++m) {
        eng::Sprite* frame = frames_[m - 1];
        // Ends the blink and any move still under way, and the opacity is restored because the
        // blink may have stopped at a faint moment.
        frame->stopAllActions();
        frame->setOpacity(255);
        const int offset = m - n;
        float x = offset < 0 ? kLeftEndX : kRightEndX;
        float scale = 0;
        if (offset == 0) {
            x = kSelectedX;
            scale = kSelectedScale;
        } else if (offset == -1) {
            x = kPreviousX;
            scale = kNeighbourScale;
        } else if (offset == 1) {
            x = kNextX;
            scale = kNeighbourScale;
        }
        // Frames more than two places away are put at their end without a move. Those exactly two
        // away may have been neighbours a moment ago, so they glide out.
        if (std::abs(offset) > 2) {
            frame->setPosition(x, kCarouselY);
            frame->setScale(0);
            continue;
        }
        eng::FiniteTimeAction* move =
            eng::Spawn::createWith(eng::MoveTo::create(kMoveTime, eng::Vec2(x, kCarouselY)),
                                   eng::ScaleTo::create(kMoveTime, scale));
        if (offset == 0) {
            // The selected frame carries the callback, so the blink starts and the carousel is
            // released only after it has arrived.
            frame->runAction(eng::Sequence::createWith(
                move, eng::CallFunc::create([this, n] { xuanqiang_shan(n); })));
        } else {
            frame->runAction(move);
        }
    }
    // Blocks further swipes until xuanqiang_shan clears it, or OnZhuangBei if the move is cut off
    // by a change of view.
    carouselMoving_ = true;
}

// The end of a carousel move: puts the other frames exactly on their resting places, starts the
// blink of frame n and lets swipes through again.
void EqutLayer::xuanqiang_shan(int n) {
    for (int m = 1; m <= kCarouselGuns; ++m) {
        // Frame n is left alone because this call comes from its own sequence, whose move has
        // already finished.
        if (m == n) {
            continue;
        }
        eng::Sprite* frame = frames_[m - 1];
        frame->stopAllActions();
        const int offset = m - n;
        float x = offset < 0 ? kLeftEndX : kRightEndX;
        float scale = 0;
        if (offset == -1 || offset == 1) {
            x = offset < 0 ? kPreviousX : kNextX;
            scale = kNeighbourScale;
        }
        frame->setPosition(x, kCarouselY);
        frame->setScale(scale);
        frame->setOpacity(255);
    }
    frames_[n - 1]->runAction(blink(kBlinkTime));
    carouselMoving_ = false;
}

void EqutLayer::sj(int n) {
    const int index = levelIndex_[n - 1];
    // An index outside the row of levels leaves the old targets in place instead of reading past
    // the table.
    if (index < 0 || index >= kMaxGunLevel) {
        return;
    }
    const BarTargets& t = kBarTargets[n - 1][index];
    targetA_ = t.a;
    targetB_ = t.b;
    targetC_ = t.c;
}

void EqutLayer::xuanqiang_shuxing_update(float dt) {
    (void)dt;
    // Larger targets grow in larger steps, so the top of each band takes about as long from 0: 64
    // by 2 is 32 frames, 129 by 4 is 33, and 260 by 8 is 33 as well.
    const int stepA = targetA_ <= 64 ? 2 : targetA_ <= 129 ? 4 : targetA_ <= 194 ? 6 : 8;
    // The minimum stops the bar exactly on its target and also makes a shorter target take effect
    // at once: 100 shown with a target of 40 becomes 40 in one step.
    shownA_ = std::min(shownA_ + stepA, targetA_);
    shownB_ = std::min(shownB_ + 2, targetB_);
    shownC_ = std::min(shownC_ + 2, targetC_);
    cutBars();
}

void EqutLayer::cutBars() {
    // The widths cut the picture from its left edge. A value of 50 in bar B gives 50 · 1.17 =
    // 58.5.
    const float widths[3] = {static_cast<float>(shownA_) * kBarUnit * kBarAShrink,
                             static_cast<float>(shownB_) * kBarUnit,
                             static_cast<float>(shownC_) * kBarUnit};
    for (int i = 0; i < 3; ++i) {
        bars_[i]->setTextureRect(eng::Rect(0, 0, widths[i], kBarHeight));
    }
}

// Changes the arrows only for the first and the last gun. For a gun in between both stay as they
// are, so the arrows tell which end was touched last.
void EqutLayer::showArrowTowards(int gun) {
    if (gun == 1) {
        arrowLeft_->setVisible(true);
        arrowRight_->setVisible(false);
    } else if (gun == kCarouselGuns) {
        arrowRight_->setVisible(true);
        arrowLeft_->setVisible(false);
    }
}

int EqutLayer::frameAtFullSize() const {
    // Searches by scale and not by selectedGun_, so it returns 0 while the frames are moving and
    // in the item view, where OnZhuangBei has shrunk the middle frame.
    for (int n = 1; n <= kCarouselGuns; ++n) {
        if (frames_[n - 1]->getScale() == kSelectedScale) {
            return n;
        }
    }
    return 0;
}

bool EqutLayer::frameContains(int n, const eng::Vec2& p) const {
    const eng::Sprite* frame = frames_[n - 1];
    if (frame->getScale() == 0) {
        return false; // a hidden end of the carousel covers nothing
    }
    // The point is taken relative to the frame's anchor in its unscaled space, so half the content
    // size is the right limit for the large middle frame and the smaller neighbours alike.
    const eng::Vec2 local = frame->convertToNodeSpaceAR(p);
    const eng::Size& s = frame->getContentSize();
    return std::abs(local.x) <= s.width / 2 && std::abs(local.y) <= s.height / 2;
}

void EqutLayer::tapCarouselAt(const eng::Vec2& p, bool withArrows) {
    bool hit[kCarouselGuns + 1] = {};
    // The hits are collected before anything is selected, because xuanqiang stops and moves frames
    // and a later test would see a changed layout.
    for (int n = 1; n <= kCarouselGuns; ++n) {
        hit[n] = frameContains(n, p);
    }
    for (int n = 1; n <= kCarouselGuns; ++n) {
        if (!hit[n]) {
            continue;
        }
        playTap();
        // Leaving the item view comes first: it sets selectedItem_ to 0 before xuanqiang sets a
        // gun, so the two are not selected together.
        OnXuanQiang();
        xuanqiang(n);
        if (withArrows) {
            showArrowTowards(n);
        }
    }
}

bool EqutLayer::touchBegan(eng::Touch* touch) {
    touchStart_ = touch->getLocation();
    // In the item view no gun is selected and a press on a frame returns to the guns at once. With
    // a gun selected the press only records its start, since it may become a swipe.
    if (selectedGun_ == 0) {
        tapCarouselAt(touchStart_, false);
    }
    // Claims the touch, so that its moves and its end are delivered here.
    return true;
}

void EqutLayer::touchMoved(eng::Touch* touch) {
    const eng::Vec2 p = touch->getLocation();
    // While a move is running further swipes are ignored, so one long drag advances one gun at a
    // time.
    if (p.y <= kSwipeStripY || carouselMoving_) {
        return;
    }
    const int current = frameAtFullSize();
    if (current == 0) {
        return;
    }
    int next = current;
    // Moving the finger left brings the next gun: from 400 to 390 is 10, more than 5. At the last
    // gun nothing follows, and at the first nothing precedes.
    if (touchStart_.x - p.x > kTapSlop && current < kCarouselGuns) {
        next = current + 1;
    } else if (p.x - touchStart_.x > kTapSlop && current > 1) {
        next = current - 1;
    }
    if (next == current) {
        return;
    }
    xuanqiang(next);
    // Both the gun left and the gun reached are checked, so stepping from gun 1 to gun 2 still
    // settles the arrows for the first end.
    if (current == 1 || next == 1) {
        showArrowTowards(1);
    }
    if (current == kCarouselGuns || next == kCarouselGuns) {
        showArrowTowards(kCarouselGuns);
    }
}

void EqutLayer::touchEnded(eng::Touch* touch) {
    const eng::Vec2 p = touch->getLocation();
    if (std::abs(p.x - touchStart_.x) < kTapSlop && std::abs(p.y - touchStart_.y) < kTapSlop) {
        tapCarouselAt(p, true);
    }
}

void EqutLayer::keyBackClicked() {
    QuitGame(0);
}

// ---- The two views ------------------------------------------------------------------------

void EqutLayer::OnZhuangBei() {
    // Clears the gun view to make room for an item. It does not show an item itself; chooseItem
    // has set selectedItem_ before calling and shows the picture afterwards.
    levelLabel_->setVisible(false);
    attributePanel_->setVisible(false);
    for (eng::Sprite* bar : bars_) {
        bar->setVisible(false);
    }
    // Taking the middle frame down from 1.1 means that the next tap on it selects the gun again
    // instead of buying it. This has to happen before selectedGun_ is cleared.
    if (selectedGun_ > 0) {
        frames_[selectedGun_ - 1]->setScale(kNeighbourScale);
    }
    selectedGun_ = 0;
    for (eng::Sprite* picture : gunPictures_) {
        picture->setVisible(false);
    }
    for (eng::Sprite* frame : frames_) {
        frame->stopAllActions();
        frame->setOpacity(255);
    }
    // The stopped actions may include the move whose callback would clear this flag, so it is
    // cleared here; otherwise swipes would stay blocked.
    carouselMoving_ = false;
    // A first guess for the item view: refreshSelectedItem hides the buy button again if the item
    // is already owned.
    setScaledIn(buyItem_, true);
    setScaledIn(upgradeItem_, false);
}

void EqutLayer::OnXuanQiang() {
    // Stopping the blink and restoring opacity and scale also resets the mark of the chosen
    // button, so a later tap on it selects and does not buy.
    for (int i = 0; i < 4; ++i) {
        itemPictures_[i]->setVisible(false);
        itemButtons_[i]->stopAllActions();
        itemButtons_[i]->setOpacity(255);
        itemButtons_[i]->setScale(1);
    }
    levelLabel_->setVisible(true);
    attributePanel_->setVisible(true);
    for (eng::Sprite* bar : bars_) {
        bar->setVisible(true);
    }
    quantityLabel_->setVisible(false);
    selectedItem_ = 0;
}

void EqutLayer::OnZhuangBei2(eng::Object* sender) {
    (void)sender;
    chooseItem(kFirstAid);
}

void EqutLayer::OnZhuangBei3(eng::Object* sender) {
    (void)sender;
    chooseItem(kShield);
}

void EqutLayer::OnZhuangBei4(eng::Object* sender) {
    (void)sender;
    chooseItem(kBodyArmour);
}

void EqutLayer::OnZhuangBei5(eng::Object* sender) {
    (void)sender;
    chooseItem(kMagazine);
}

// The first tap on an item selects it, a second one buys it. The gun view is cleared before
// either, so that maimai finds selectedGun_ at 0 and turns to the item.
void EqutLayer::chooseItem(int item) {
    playTap();
    selectedItem_ = item;
    OnZhuangBei();
    // First aid and the magazine can be owned in numbers and show a count; the shield and the body
    // armour are either owned or not.
    const bool counted = item == kFirstAid || item == kMagazine;
    quantityLabel_->setVisible(counted);
    if (counted) {
        setDigits(quantityNumber_, item == kFirstAid ? g_GameHpPack : ChaoJiDanJia, shownQuantity_);
    }
    eng::MenuItem* button = itemButtons_[item - kFirstAid];
    // Reaching 1.2 takes the 0.26 s of the growing action, so two very quick taps only select the
    // item twice.
    if (button->getScale() == kItemSelectedScale) {
        const char* boughtKey = item == kShield       ? "DUNPAI_SUO"
                                : item == kBodyArmour ? "FANGDANYI_SUO"
                                                      : nullptr;
        // Items without a key can be bought again and again. An owned shield or body armour falls
        // through and is merely shown anew.
        if (boughtKey == nullptr || storedInt(boughtKey) == 0) {
            maimai();
            return;
        }
    }
    for (int other = kFirstAid; other <= kMagazine; ++other) {
        const int i = other - kFirstAid;
        itemPictures_[i]->setVisible(other == item);
        if (other != item) {
            itemButtons_[i]->stopAllActions();
            itemButtons_[i]->setOpacity(255);
            itemButtons_[i]->setScale(1);
        }
    }
    button->stopAllActions();
    button->runAction(blink(kBlinkTime));
    button->runAction(eng::ScaleTo::create(kMoveTime, kItemSelectedScale));
    // The badges, and with them the price to pay, follow the new selection before another touch
    // can arrive.
    DaZhe_update(0);
}

// ---- Buying and upgrading -----------------------------------------------------------------

void EqutLayer::OnGouMai(eng::Object* sender) {
    (void)sender;
    playTap();
    maimai();
}

void EqutLayer::maimai() {
    // The gun is asked first; with neither selected nothing is bought.
    if (selectedGun_ > 0) {
        buySelectedGun();
    } else if (selectedItem_ > 0) {
        buySelectedItem();
    }
}

void EqutLayer::buySelectedGun() {
    const int n = selectedGun_;
    // Gun 1 is not for sale, and the lock test keeps an owned gun from being paid for twice.
    if (n < 2 || !isLocked(n)) {
        return;
    }
    // The first of a gun's ten price cells is its purchase, so gun 3 reads cell 20. The discount
    // comes from the visible badge, which means the player pays by what the screen shows.
    const int cost = discountedPrice(level_money[(n - 1) * 10], badgePercent(gunBadges_));
    if (g_GameMoney < cost) {
        createYvE_Font_TS();
        return;
    }
    g_GameMoney -= cost;
    create_Font_TS(1, 0);
    GunRecord& gun = Game_Qiang_Type_Level[n - 1];
    gun.locked = 0;
    gun.level = 1;
    // Record, index and stored level are set together to level 1, which is index 0.
    levelIndex_[n - 1] = 0;
    store()->setInteger(Key("qiang_type%d_level", n).text, 1);
    // The two keys count differently: for gun 3 the level goes to qiang_type3_level and the mark
    // to qiang_type2_level_KQ.
    store()->setInteger(Key("qiang_type%d_level_KQ", n - 1).text, 1);
    g_saveData(); // the balance with the gun, flushed at once
    // The gun is no longer locked, so this takes its badge and offer prices away at once.
    DaZhe_update(0);
}

void EqutLayer::buySelectedItem() {
    const int item = selectedItem_;
    if (isItemBought(item)) {
        return; // the shield and the body armour are bought once
    }
    // Item prices sit in the same table as the gun prices, at the cell named by the item's row,
    // and the item badge supplies the percentage.
    const int cost =
        discountedPrice(level_money[itemRow(item).priceCell], badgePercent(itemBadges_));
    if (g_GameMoney < cost) {
        createYvE_Font_TS();
        return;
    }
    g_GameMoney -= cost;
    create_Font_TS(1, 0);
    applyItem(item);
    g_saveData(); // the balance with the item, flushed at once
    DaZhe_update(0);
}

// Gives the bought item its effect after buySelectedItem has taken the money. The caller saves
// afterwards, so changes to the globals belong here, ahead of that g_saveData.
void EqutLayer::applyItem(int item) {
    switch (item) {
    case kFirstAid:
        // One purchase holds five packs, and the shown count is renewed at once.
        addSaturating(g_GameHpPack, 5);
        setDigits(quantityNumber_, g_GameHpPack, shownQuantity_);
        break;
    case kShield:
        // The shield is both owned and switched on by its purchase: the bought mark and the open
        // mark are set in the globals and in the store.
        GameonDun = 1;
        DUNPAI_SUO = 1;
        store()->setInteger("DUNPAI_SUO", 1);
        g_GameDunOpen = 1;
        store()->setInteger("g_GameDunOpen", 1);
        break;
    case kBodyArmour:
        g_GameDef = 1.0f;
        FANGDANYI_SUO = 1;
        store()->setInteger("FANGDANYI_SUO", 1);
        break;
    case kMagazine:
        addSaturating(ChaoJiDanJia, 1);
        store()->setInteger("ChaoJiDanJia", ChaoJiDanJia);
        setDigits(quantityNumber_, ChaoJiDanJia, shownQuantity_);
        break;
    default:
        break;
    }
}

int EqutLayer::upgradeCost(int n) const {
    // The cell after the current level holds the next step: gun 3 at level 5 has index 4 and pays
    // cell 2 · 10 + 5 = 25. At the top level the result is 0, which is no real price.
    const int index = levelIndex_[n - 1];
    return index + 1 < kMaxGunLevel ? level_money[(n - 1) * 10 + index + 1] : 0;
}

void EqutLayer::OnShengJi(eng::Object* sender) {
    (void)sender;
    playTap();
    const int n = selectedGun_;
    // These are the conditions under which refreshSelectedGun hides the button. Testing them again
    // also keeps the 0 of upgradeCost from being taken as a free upgrade.
    if (n < 1 || isLocked(n) || levelIndex_[n - 1] + 1 >= kMaxGunLevel) {
        return; // the button is hidden then
    }
    const int cost = upgradeCost(n);
    if (g_GameMoney < cost) {
        createYvE_Font_TS();
        return;
    }
    g_GameMoney -= cost;
    // The index moves up and the level is one more than it: from index 0 to 1 the store and the
    // record receive level 2. Offers do not lower upgrade prices.
    const int index = ++levelIndex_[n - 1];
    store()->setInteger(Key("qiang_type%d_level", n).text, index + 1);
    create_Font_TS(2, 0);
    Game_Qiang_Type_Level[n - 1].level = index + 1;
    g_saveData(); // the balance with the level, flushed at once
    // Only the targets change, so the bars grow on from their present length.
    sj(n);
}

void EqutLayer::TiQianJieSuo(eng::Object* sender) {
    (void)sender;
    playTap();
    // The box is created without arguments, so its number and its text are put into the globals
    // beforehand. The unlocking itself is noticed later by refreshSuperGun.
    g_nTostID = kSuperGunUnlockToast;
    g_sTostStr = kBuyPromptText[armory::kSuperGunIndex];
    if (CToastLayer* box = CToastLayer::CreateToastLayer()) {
        addChild(box, zToast);
    }
}

void EqutLayer::GuanJieShao(eng::Object* sender) {
    (void)sender;
    // The nodes are scaled away and not removed, so the pointers stay valid and view() can tell
    // from the scale whether the introduction is showing.
    for (eng::Node* node : introduction_) {
        if (node != nullptr) {
            node->setScale(0);
        }
    }
}

// ---- Leaving ------------------------------------------------------------------------------

void EqutLayer::GoGAME(eng::Object* sender) {
    (void)sender;
    playTap();
    // The story is shown ahead of the very first level and CG_SAVE remembers that, so later visits
    // with the same level go straight to the battle.
    const bool firstBattle = g_GameLevel == 0 && g_GameSmlLevel == 0 && storedInt("CG_SAVE") == 0;
    if (firstBattle) {
        JuQing_type = 1;
        goToScene(createStoryScene());
        store()->setInteger("CG_SAVE", 1);
        store()->flush();
    } else {
        goToScene(createBattleScene());
    }
}

void EqutLayer::OnBack(eng::Object* sender) {
    (void)sender;
    playTap();
    goToScene(createLevelSelectScene());
}

// ---- Per-frame refresh --------------------------------------------------------------------

void EqutLayer::update(float dt) {
    DaZhe_update(dt); // first, so the prices below follow today's badges
    refreshBalance();
    refreshGunLocks();
    refreshSuperGun();
    refreshPieces();
    refreshItemLocks();
    refreshSelectedGun();
    refreshSelectedItem();
}

void EqutLayer::refreshBalance() {
    char text[16];
    std::snprintf(text, sizeof text, "%2d", g_GameMoney);
    // The text is compared first, so the label is rebuilt when the balance changes and not on
    // every frame.
    if (balanceLabel_ != nullptr && balanceLabel_->getString() != text) {
        balanceLabel_->setString(text);
    }
}

void EqutLayer::refreshGunLocks() {
    for (int n = 2; n <= kCarouselGuns; ++n) {
        const bool locked = isLocked(n);
        frameLocks_[n - 1]->setVisible(locked);
        // A locked gun's icon is drawn at about half opacity under its lock.
        frameIcons_[n - 1]->setOpacity(locked ? 128 : 255);
    }
}

void EqutLayer::refreshSuperGun() {
    // One missing piece is enough to keep the gun locked, unless NB_QIANG_SUO says that it was
    // unlocked directly.
    bool allPieces = true;
    for (int piece : NbQiang_sui) {
        allPieces = allPieces && piece == 1;
    }
    // Any stored unlock mark owns the gun at load, so it counts here as well.
    if (NB_QIANG_SUO == 0 && !allPieces) {
        // While the gun is locked the field follows the record. That remembered state is what lets
        // the code below notice the change to unlocked.
        superGunLocked_ = Game_Qiang_Type_Level[armory::kSuperGunIndex].locked != 0;
        return;
    }
    // The pulse is stopped first, or it would go on changing the scale that is set to 0 next.
    unlockItem_->stopAllActions();
    setScaledIn(unlockItem_, false);
    Game_Qiang_Type_Level[armory::kSuperGunIndex].locked = 0;
    // An unlock without the full set fills in the rest, so refreshPieces shows the gun complete.
    for (int& piece : NbQiang_sui) {
        piece = 1;
    }
    // This part runs once per unlock: the flag is cleared inside, and without it g_saveData would
    // be called on every frame from then on.
    if (superGunLocked_) {
        // Just unlocked (by the box or by the last piece): keep it with the balance now.
        superGunLocked_ = false;
        Qiang_jieshaoKuang = 0;
        g_saveData();
    }
}

void EqutLayer::refreshPieces() {
    for (int k = 0; k < 10; ++k) {
        const bool collected = NbQiang_sui[k] == 1;
        pieceIcons_[k]->setVisible(collected);
        pieceOverlays_[k]->setVisible(collected);
        // The flag keeps a new blink from being added on every frame. The overlay fades between 66
        // and 255 and so stays visible throughout.
        if (collected && !pieceBlinking_[k]) {
            pieceBlinking_[k] = true;
            pieceOverlays_[k]->runAction(blink(kMoveTime, 66));
        }
    }
}

void EqutLayer::refreshItemLocks() {
    for (int item : {kShield, kBodyArmour}) {
        const int i = item - kFirstAid;
        const bool bought = isItemBought(item);
        itemLocks_[i]->setVisible(!bought);
        itemIcons_[i]->setOpacity(bought ? 255 : 128);
    }
}

void EqutLayer::refreshSelectedGun() {
    const int n = selectedGun_;
    if (n == 0) {
        return;
    }
    for (int m = 1; m <= kCarouselGuns; ++m) {
        gunPictures_[m - 1]->setVisible(m == n);
    }
    const GunRecord& gun = Game_Qiang_Type_Level[n - 1];
    const bool owned = gun.locked == 0;
    // The extra magazines count for owned guns only: with a base of 30, a bonus of 5 and 2 extra,
    // an owned gun shows 37 and a locked one 35.
    setDigits(magazineNumber_, kGunMagazine[n - 1] + gun.magazineBonus + (owned ? ChaoJiDanJia : 0),
              shownMagazine_);
    if (!owned) {
        setScaledIn(buyItem_, true);
        setScaledIn(upgradeItem_, false);
        // A percentage of 100 means no visible badge, so the plain price is shown. Otherwise the
        // full and the reduced price take its place, and DaZhe_caozuo has already made their
        // labels visible.
        if (badgePercent(gunBadges_) == 100) {
            showPrice(level_money[(n - 1) * 10], kPriceAtBuy);
        } else {
            priceLabel_->setVisible(false);
            showOfferPrices(level_money[(n - 1) * 10]);
        }
    } else {
        setScaledIn(buyItem_, false);
        const bool canUpgrade = levelIndex_[n - 1] + 1 < kMaxGunLevel;
        setScaledIn(upgradeItem_, canUpgrade);
        if (canUpgrade) {
            // The upgrade price stands by the upgrade button, so the same label is moved away from
            // its place at the buy button.
            showPrice(upgradeCost(n), kPriceAtUpgrade);
        } else {
            priceLabel_->setVisible(false);
        }
    }
    // A gun never bought has no level yet; it shows the level it is bought at.
    setDigits(levelNumber_, levelIndex_[n - 1] + 1, shownLevel_);
}

void EqutLayer::refreshSelectedItem() {
    const int item = selectedItem_;
    if (item == 0) {
        return;
    }
    const bool bought = isItemBought(item);
    setScaledIn(buyItem_, !bought);
    if (bought) {
        priceLabel_->setVisible(false);
        fullPriceLabel_->setVisible(false);
        currentPriceLabel_->setVisible(false);
        return;
    }
    const int price = level_money[itemRow(item).priceCell];
    // DaZhe_caozuo shows the full-price label exactly when the selected item is on offer, and its
    // visibility serves here as that answer. This relies on DaZhe_update having run earlier in the
    // same pass.
    if (!fullPriceLabel_->isVisible()) {
        showPrice(price, kPriceAtBuy);
    } else {
        priceLabel_->setVisible(false);
        showOfferPrices(price);
    }
}

void EqutLayer::showPrice(int price, const eng::Vec2& at) {
    priceLabel_->setVisible(true);
    priceLabel_->setPosition(at);
    setDigits(priceNumber_, price, shownPrice_);
}

void EqutLayer::showOfferPrices(int price) {
    // The stored tier is read again here, after DaZhe_update has had the chance to replace it for
    // today.
    const int percent = kOfferTiers[validTier(storedInt("ZheKou"))].percent;
    setDigits(fullPriceNumber_, price, shownFullPrice_);
    setDigits(currentPriceNumber_, discountedPrice(price, percent), shownCurrentPrice_);
}

void EqutLayer::setDigits(CFontNumber* digits, int n, int& shown) {
    // `shown` is the number last drawn. An equal number is skipped, which keeps the per-frame
    // refreshes from rebuilding digits.
    if (digits != nullptr && shown != n) {
        digits->SetNumber(n);
    }
    // Recorded even without a digit node, so that view() still reports the intended number.
    shown = n;
}

// ---- The offer of the day -----------------------------------------------------------------

void EqutLayer::DaZhe_update(float dt) {
    (void)dt;
    const DeviceDate first{storedInt("year1"), storedInt("month1"), storedInt("day1")};
    const int stored = storedInt("ZheKou");
    const DeviceDate today = todayLocalDate();
    // The decision is made by offerForToday from the first visit, the stored tier and today's
    // date; this method carries it out by storing what the result asks for.
    const OfferDay day = offerForToday(first, stored, today);
    if (day.storeFirstVisit) {
        store()->setInteger("year1", today.year);
        store()->setInteger("month1", today.month);
        store()->setInteger("day1", today.day);
    }
    if (day.storeTier) {
        store()->setInteger("ZheKou", day.tier);
    }
    // This runs on every frame, so the store is flushed only when something was written.
    if (day.storeFirstVisit || day.storeTier) {
        store()->flush();
    }
    DaZhe_caozuo(day.tier);
}

bool EqutLayer::isItemBought(int item) const {
    // Any stored mark counts as bought, as loading the game takes it.
    return (item == kShield && DUNPAI_SUO != 0) || (item == kBodyArmour && FANGDANYI_SUO != 0);
}

void EqutLayer::DaZhe_caozuo(int tier) {
    // The tier indexes a table directly below, so other numbers leave the screen as it was.
    if (tier < 0 || tier > 4) {
        return;
    }
    const OfferTier& t = kOfferTiers[tier];
    int badge = 0;
    for (int b = 0; b < 4; ++b) {
        // The names are compared by their text, since two equal literals need not share an
        // address. The matching badge is decided on further down; the others are hidden in both
        // views.
        if (std::string_view(kBadges[b].image) == t.badge) {
            badge = b;
        } else {
            gunBadges_[b]->setVisible(false);
            itemBadges_[b]->setVisible(false);
        }
    }
    for (int item = kFirstAid; item <= kMagazine; ++item) {
        // The small offer frames mark what is on offer whether it is selected or not, and
        // disappear once the thing is owned.
        itemOffers_[item - kFirstAid]->setVisible(item == t.item && !isItemBought(item));
    }
    for (int n = 2; n <= kCarouselGuns; ++n) {
        frameOffers_[n - 1]->setVisible(isGunOfTier(tier, n) && isLocked(n));
    }
    // Badge and both offer prices appear and vanish together. The plain price is only hidden here;
    // refreshSelectedGun or refreshSelectedItem brings it back when there is no offer.
    const auto showOffer = [&](eng::Sprite* const* badges, bool onOffer) {
        badges[badge]->setVisible(onOffer);
        fullPriceLabel_->setVisible(onOffer);
        currentPriceLabel_->setVisible(onOffer);
        if (onOffer) {
            priceLabel_->setVisible(false);
        }
    };
    // The two views share the offer labels, so at most one of the two calls to showOffer may run
    // in a pass. That holds as long as one of the selections is 0.
    if (selectedGun_ > 0) {
        showOffer(gunBadges_, isGunOfTier(tier, selectedGun_) && isLocked(selectedGun_));
    } else {
        gunBadges_[badge]->setVisible(false);
    }
    if (selectedItem_ > 0) {
        showOffer(itemBadges_, selectedItem_ == t.item && !isItemBought(selectedItem_));
    } else {
        itemBadges_[badge]->setVisible(false);
    }
}

// Reads the discount off the screen: the first visible badge gives the percentage to pay, and 100
// stands for the full price.
int EqutLayer::badgePercent(eng::Sprite* const* badges) const {
    for (int b = 0; b < 4; ++b) {
        if (badges[b]->isVisible()) {
            return kBadges[b].percent;
        }
    }
    return 100;
}

// ---- Pop-ups ------------------------------------------------------------------------------

namespace {

/// Grows in, shakes, swells and vanishes; `done` runs at the end.
eng::FiniteTimeAction* popupMoves(eng::FiniteTimeAction* done) {
    // The steps add up to 0.4 + 3 · 0.1 + 0.3 + 0.1 = 1.1 s before `done` runs. The places are in
    // the layer's space, so the picture has to be a direct child of the layer.
    return eng::Sequence::createWith(eng::ScaleTo::create(kPopupGrowTime, 1.0f),
                                     eng::MoveTo::create(kPopupShakeTime, eng::Vec2(400, 220)),
                                     eng::MoveTo::create(kPopupShakeTime, eng::Vec2(400, 260)),
                                     eng::MoveTo::create(kPopupShakeTime, kScreenCentre),
                                     eng::ScaleTo::create(kPopupSwellTime, 1.5f),
                                     eng::ScaleTo::create(kPopupVanishTime, 0.0f), done);
}

} // namespace

void EqutLayer::create_Font_TS(int kind, int unused) {
    (void)unused;
    // Kind 1 announces a purchase; other kinds announce an upgrade.
    eng::Sprite* popup = frameSprite(kind == 1 ? "goumaichenggong.png" : "shengjichenggong.png");
    popup->setPosition(kScreenCentre);
    popup->setScale(0);
    addChild(popup, zPopup);
    popup->runAction(popupMoves(eng::RemoveSelf::create()));
}

void EqutLayer::createYvE_Font_TS() {
    // Repeated taps without enough money show one message at a time. The flag is released when the
    // picture has vanished, after 1.1 s.
    if (noMoneyShowing_) {
        return;
    }
    noMoneyShowing_ = true;
    eng::Sprite* popup = fileSprite("chengjiulingqu/yuebuzu.png");
    popup->setPosition(kScreenCentre);
    popup->setScale(0);
    addChild(popup, zPopup);
    popup->runAction(popupMoves(eng::CallFunc::create([this](eng::Node* node) {
        node->removeFromParentAndCleanup(true);
        deleteYvE_Font_TS();
    })));
}

void EqutLayer::deleteYvE_Font_TS() {
    noMoneyShowing_ = false;
}

// ---- For tests and tools ------------------------------------------------------------------

eng::Vec2 EqutLayer::framePosition(int n) const {
    return frames_[n - 1]->getPosition();
}

eng::Vec2 EqutLayer::itemButtonCentre(int item) const {
    const eng::MenuItem* button = itemButtons_[item - kFirstAid];
    const eng::Size& s = button->getContentSize();
    // The middle of the content is converted through the button and its menu, so the table's scale
    // and the growth of a chosen button are included.
    return button->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
}

eng::Rect EqutLayer::itemButtonBox(int item) const {
    const eng::MenuItem* button = itemButtons_[item - kFirstAid];
    const eng::Size& s = button->getContentSize();
    // Two opposite corners are converted and subtracted, which gives the size as it appears on the
    // screen.
    const eng::Vec2 low = button->convertToWorldSpace(eng::Vec2(0, 0));
    const eng::Vec2 high = button->convertToWorldSpace(eng::Vec2(s.width, s.height));
    return eng::Rect(low.x, low.y, high.x - low.x, high.y - low.y);
}

EqutLayer::View EqutLayer::view() const {
    View v;
    v.selectedGun = selectedGun_;
    v.selectedItem = selectedItem_;
    v.buyShown = isScaledIn(buyItem_);
    v.upgradeShown = isScaledIn(upgradeItem_);
    v.priceShown = isShown(priceLabel_);
    v.price = shownPrice_;
    v.offerPricesShown = isShown(currentPriceLabel_);
    v.fullPrice = shownFullPrice_;
    v.currentPrice = shownCurrentPrice_;
    const int gunPercent = badgePercent(gunBadges_);
    const int itemPercent = badgePercent(itemBadges_);
    // badgePercent answers 100 when no badge is visible; the view reports that as 0.
    v.gunBadgePercent = gunPercent == 100 ? 0 : gunPercent;
    v.itemBadgePercent = itemPercent == 100 ? 0 : itemPercent;
    for (int n = 2; n <= kCarouselGuns; ++n) {
        v.gunOfferFrame[n] = isShown(frameOffers_[n - 1]);
        v.gunLock[n] = isShown(frameLocks_[n - 1]);
    }
    for (int item = kFirstAid; item <= kMagazine; ++item) {
        v.itemOfferFrame[item] = isShown(itemOffers_[item - kFirstAid]);
        v.itemLock[item] = isShown(itemLocks_[item - kFirstAid]);
    }
    v.level = shownLevel_;
    v.magazine = shownMagazine_;
    v.levelShown = isShown(levelLabel_);
    v.quantityShown = isShown(quantityLabel_);
    v.quantity = shownQuantity_;
    v.unlockShown = isScaledIn(unlockItem_);
    v.introShown = introduction_[0] != nullptr && introduction_[0]->getScale() != 0;
    for (const eng::Sprite* icon : pieceIcons_) {
        v.piecesShown += isShown(icon) ? 1 : 0;
    }
    // The number is parsed from the label's own text, so it is what the player sees. atoi skips
    // the space that pads one digit, and −1 means there is no label.
    v.balance = balanceLabel_ != nullptr ? std::atoi(balanceLabel_->getString().c_str()) : -1;
    return v;
}

eng::Scene* createArmoryScene() {
    return sceneWith(EqutLayer::create());
}

#include "app/CToastLayer.h"

#include "app/BattleHooks.h"
#include "app/GameData.h"
#include "app/NumberLabels.h"
#include "app/UiTables.h"
#include "engine/Director.h"
#include "engine/LabelBMFont.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "engine/actions/Interval.h"
#include "io/GE_Text.h"

#include <utility>

namespace {

constexpr uint8_t kDimOpacity = 120;
constexpr eng::Vec2 kCentre(400, 240);
constexpr eng::Vec2 kTextPos(400, 280);
constexpr int kTextFontSize = 20;
constexpr int kTextWidth = 320;
// The question is lettered in the game's bitmap font (made at 26 px), like the rest of the game.
constexpr const char* kTextFont = "arial-unicode-26.fnt";
constexpr float kTextFontMadeAt = 26;
constexpr float kButtonY = 50;
constexpr float kGrowSeconds = 0.2f;
// Just behind the menus (-128), so the box's own buttons and any menu above keep working
// while every other touch stops here.
constexpr int kModalPriority = -127;

// A balance equal to the price is enough, and leaves 0 coins.
bool canPay(int32_t price) {
    return g_GameMoney >= price;
}

// Sets the value without flushing, so buyShield can set two flags and flush once.
void storeFlag(const char* key) {
    eng::UserDefault::getInstance()->setInteger(key, 1);
}

// The balance goes into the store with what it paid for, so that the flush that keeps the
// purchase keeps the price paid too: a restart never finds the goods without the payment.
void storePaidBalance() {
    eng::UserDefault::getInstance()->setInteger("g_GameMoney", g_GameMoney);
}

} // namespace

void creatToast(eng::Node* scene, std::string text, int toastId) {
    // Tested before the globals are written: a refused call must not change g_nTostID under the
    // open box, whose answers still have to read it.
    if (g_creatTostData == 1 || scene == nullptr) {
        return;
    }
    g_nTostID = toastId;
    g_sTostStr = std::move(text);
    if (CToastLayer* box = CToastLayer::CreateToastLayer()) {
        scene->addChild(box);
    }
}

CToastLayer::CToastLayer() {
    g_creatTostData = 1;
}

CToastLayer::~CToastLayer() {
    g_creatTostData = 0;
}

CToastLayer* CToastLayer::CreateToastLayer() {
    return eng::createAutoreleased<CToastLayer>();
}

void CToastLayer::addQuestion() {
    eng::LabelBMFont* label = eng::LabelBMFont::create("", kTextFont, eng::TextHAlignment::Center);
    if (label == nullptr) {
        drawString(this, g_sTostStr, kTextPos, kTextFontSize, kTextWidth); // no bitmap font
        return;
    }
    const float scale = kTextFontSize / kTextFontMadeAt;
    std::string text = g_sTostStr;
    GBKToUTF(text);
    label->setStringWrapped(text, kTextWidth / scale);
    label->setScale(scale);
    label->setPosition(kTextPos);
    addChild(label, 1);
}

bool CToastLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B{0, 0, 0, kDimOpacity});
    background = eng::Sprite::create("to_bg.png");
    yesItem = eng::MenuItemImage::create("to_yes.png", "to_yes.png",
                                         eng::menuCallback(this, &CToastLayer::ExitYes));
    noItem = eng::MenuItemImage::create("to_no.png", "to_no.png",
                                        eng::menuCallback(this, &CToastLayer::ExitNo));
    if (dim == nullptr || background == nullptr || yesItem == nullptr || noItem == nullptr) {
        return false;
    }
    dim->setPosition(eng::Vec2(0, 0));
    addChild(dim);
    background->setPosition(kCentre);
    addChild(background);
    addQuestion();

    const float width = background->getContentSize().width;
    yesItem->setPosition(eng::Vec2(width / 5 + 25, kButtonY));
    noItem->setPosition(eng::Vec2(width * 4 / 5 - 25, kButtonY));
    menu = eng::Menu::create({yesItem, noItem});
    if (menu == nullptr) {
        return false;
    }
    menu->setPosition(eng::Vec2(0, 0));
    background->addChild(menu, 1);

    background->setScale(0);
    background->runAction(eng::ScaleTo::create(kGrowSeconds, 1, 1));
    setTouchEnabled(true);
    return true;
}

void CToastLayer::registerWithTouchDispatcher() {
    eng::Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, kModalPriority,
                                                                            true);
}

bool CToastLayer::touchBegan(eng::Touch* touch) {
    (void)touch;
    return true; // swallowed: the box is modal
}

void CToastLayer::ExitYes(eng::Object* sender) {
    (void)sender;
    // The named ids are taken first, so default sees the gun indexes. Super gun id 8 is the buy
    // inside a battle and goes to buyGun, while the armory's id 23 goes to unlockSuperGun. An id
    // outside these just closes the box.
    switch (g_nTostID) {
    case kShieldToast:
        buyShield();
        break;
    case kSuperGunUnlockToast:
        unlockSuperGun();
        break;
    default:
        if (g_nTostID >= 0 && g_nTostID <= kSuperGunIndex) {
            buyGun(g_nTostID);
        }
        break;
    }
    close();
}

void CToastLayer::ExitNo(eng::Object* sender) {
    (void)sender;
    // Closing leaves g_nTostID as it was, and the box itself lives on until the frame ends, so the
    // test below can follow it.
    close();
    // A gun prompt leaves the battle paused: its gun list is still open.
    if (g_nTostID == kShieldToast) {
        resumeGameLayer();
    }
}

void CToastLayer::buyShield() {
    if (canPay(kShieldPrice)) {
        g_GameMoney -= kShieldPrice;
        storePaidBalance();
        DUNPAI_SUO = 1;
        storeFlag("DUNPAI_SUO");
        g_GameDunOpen = 1;
        storeFlag("g_GameDunOpen");
        eng::UserDefault::getInstance()->flush();
    } else {
        battleShowCoinsNotice();
    }
    resumeGameLayer();
}

void CToastLayer::unlockSuperGun() {
    if (!canPay(kInBattleGunPrice[kSuperGunIndex])) {
        return;
    }
    g_GameMoney -= kInBattleGunPrice[kSuperGunIndex];
    storePaidBalance();
    Game_Qiang_Type_Level[kSuperGunIndex].locked = 0;
    for (int32_t& piece : NbQiang_sui) {
        piece = 1;
    }
    storeFlag("NB_QIANG_SUO");
}

void CToastLayer::buyGun(int gun) {
    if (!canPay(kInBattleGunPrice[gun])) {
        battleShowCoinsPopup(); // the battle stays paused, the gun list open
        return;
    }
    g_GameMoney -= kInBattleGunPrice[gun];
    storePaidBalance();
    Game_Qiang_Type_Level[gun].locked = 0;
    if (gun == kSuperGunIndex) {
        for (int32_t& piece : NbQiang_sui) {
            piece = 1;
        }
    }
    resumeGameLayer();
    battleTakeBoughtGun(gun);
    if (gun == kSuperGunIndex) {
        storeFlag("NB_QIANG_SUO");
    } else {
        gSaveDataGameArm(gun);
    }
    g_bIsUiBuyWq = 0;
}

void CToastLayer::close() {
    // Kept alive until the frame ends: this runs inside a call-back of one of its buttons.
    retain();
    // The destructor runs only when this last reference goes, so g_creatTostData stays 1 until
    // then and creatToast refuses a new box in the meantime.
    autorelease();
    removeFromParentAndCleanup(true);
    g_bIsUiBuyWq = 0;
}

/*
 * Shows one tutorial page over the paused battle and, when its spot is tapped, hands the step on
 * to the battle layer. The page number lives in g_nHelpID: creatInHelpLayer writes it, and init,
 * the marker timer and onNext read it back, so one page at a time can be active. Most pages resume
 * the battle when they close. The two gift pages form a chain instead: the first opens the gun
 * list and creates the second, and the battle stays paused through both.
 */
#include "battle/InHelpLayer.h"

#include "engine/LabelTTF.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/NumberLabels.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/EffectSprite.h"
#include "battle/GameLayer.h"
#include "battle/OverlayParts.h"
#include "battle/UILayer.h"
#include "engine/LabelTTF.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemSprite.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"

namespace {

// Tutorial point table, by page: text index, spot to tap (x, y).
struct HelpPoint {
    int text;
    int x, y;
};
// The text indices in the last two rows are never read, because textOf returns null for pages 10
// and 11 before it reaches the table.
constexpr HelpPoint kHelpPoints[kHelpPages] = {
    {0, 400, 250}, {1, 750, 135}, {2, 750, 45}, {3, 400, 210}, {4, 75, 50},  {5, 640, 450},
    {6, 600, 45},  {7, 750, 240}, {8, 75, 110}, {9, 100, 380}, {9, 75, 110}, {0, 210, 245},
};

// Tutorial texts, by text index (UTF-8).
constexpr const char* kHelpTexts[10] = {
    "Tap to confirm target, shoot to kill them.",
    "Tap to supply cartridge.",
    "Tap to open weapon pack and change your weapons. ",
    "Wow, so many enemies. Tap to use grenade and throw it among most monsters.",
    "Enemies become less now. Tap to change your weapon back.",
    "\xE5\x93\x87\xEF\xBC\x81\xE4\xBD\xA0\xE7\x9A\x84\xE7\x94\x9F\xE5\x91\xBD\xE4\xB8\x8D\xE5"
    "\xA4\x9A\xE4\xBA\x86\xEF\xBC\x8C\xE8\xB5\xB6\xE5\xBF\xAB\xE7\x82\xB9\xE5\x87\xBB\xE8\xBF"
    "\x9B\xE8\xA1\x8C\xE6\xB2\xBB\xE7\x96\x97\xE5\x9B\x9E\xE5\xA4\x8D\xE3\x80\x82",
    "Enemies become stronger, use shield now.",
    "Wow, enemy\xE2\x80\x99s firepower is still very strong, tap to call the air support.",
    "Ha ha, feel great pressure facing so many enemies? Tap to open the equipment bag and get "
    "a new gun.",
    "Tap to open weapon pack and change your weapons.",
};

// The fifth-level gift: page 10 points at the gun button, page 11 at gun 5 in the list.
constexpr int kGiftPageGunButton = 10;
// Its spot (210, 245) has to stay over the button of gun 5 that UILayer::buildGunList places, so a
// change to that grid needs a change to the table row too.
constexpr int kGiftPageGun = 11;

constexpr uint8_t kDimOpacity = 140;
constexpr float kSpotScale = 0.7f;
constexpr float kMarkerEvery = 0.5f;
constexpr int kMarkerZ = 1000;
constexpr eng::Vec2 kTextPos(400, 150);
constexpr int kTextFontSize = 22;
constexpr int kTextWidth = 400;

bool isPage(int page) {
    return page >= 0 && page < kHelpPages;
}

// Pages whose spot lies on the left (the gun button, the open gun list) show the guide on the
// right, so that it does not cover what the page asks the player to tap.
bool guideOnTheRight(int page) {
    return page == 4 || page == 8 || page == 9 || page == kGiftPageGunButton ||
           page == kGiftPageGun;
}

GameLayer* battleLayer() {
    return static_cast<GameLayer*>(Singleton<Global>::instance()->gameLayer);
}

} // namespace

eng::Vec2 InHelpLayer::spotOf(int page) {
    if (!isPage(page)) {
        return eng::Vec2(0, 0);
    }
    return eng::Vec2(static_cast<float>(kHelpPoints[page].x),
                     static_cast<float>(kHelpPoints[page].y));
}

const char* InHelpLayer::textOf(int page) {
    if (!isPage(page) || page == kGiftPageGunButton || page == kGiftPageGun) {
        return nullptr;
    }
    return kHelpTexts[kHelpPoints[page].text];
}

// init takes no argument, so the page number travels in g_nHelpID and must be set before the layer
// is built.
InHelpLayer* InHelpLayer::creatInHelpLayer(int page) {
    g_nHelpID = page;
    return eng::createAutoreleased<InHelpLayer>();
}

bool InHelpLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    const int page = g_nHelpID;
    addChild(eng::LayerColor::create(eng::Color4B{0, 0, 0, kDimOpacity}));
    // Added before the spot's menu, so the spot lies above the blocker and gets its touch first.
    addChild(battleTouchBlocker());

    eng::MenuItem* spot = battleFrameButton("dj_gun_10.png", "addhp_arm.png",
                                            eng::menuCallback(this, &InHelpLayer::onNext));
    spot->setPosition(spotOf(page));
    spot->setScale(kSpotScale);
    // The pictures are made transparent rather than removed, because the button takes its touch
    // area from them. Without pictures the button has no size, so it gets 100 × 100, which the
    // scale of 0.7 turns into 70 × 70.
    if (auto* images = dynamic_cast<eng::MenuItemSprite*>(spot)) {
        images->getNormalImage()->setOpacity(0);
        images->getSelectedImage()->setOpacity(0);
    } else {
        spot->setContentSize(eng::Size(100, 100));
    }
    eng::Menu* menu = eng::Menu::create({spot});
    menu->setPosition(eng::Vec2(0, 0));
    addChild(menu);

    schedule(&InHelpLayer::creatTX, kMarkerEvery);

    eng::SpriteFrame guideFrame =
        eng::SpriteFrameCache::getInstance()->spriteFrameByName("in_help.png");
    if (guideFrame.valid()) {
        eng::Sprite* guide = eng::Sprite::createWithSpriteFrame(guideFrame);
        if (guideOnTheRight(page)) {
            guide->setAnchorPoint(eng::Vec2(1, 0));
            guide->setPosition(eng::Vec2(800, 0));
        } else {
            guide->setFlipX(true);
            guide->setAnchorPoint(eng::Vec2(0, 0));
            guide->setPosition(eng::Vec2(0, 0));
        }
        addChild(guide);
    }
    if (const char* text = textOf(page)) {
        // A dark copy just below and to the right keeps the white line readable over a bright
        // or busy battle.
        drawString(this, text, kTextPos + eng::Vec2(2, -2), kTextFontSize, kTextWidth);
        // Relies on drawString adding its label as the last child. The cast leaves other kinds of
        // node alone, such as the guide sprite when no label was added.
        if (auto* shadow = dynamic_cast<eng::LabelTTF*>(getChildren().back())) {
            shadow->setColor({0, 0, 0});
        }
        drawString(this, text, kTextPos, kTextFontSize, kTextWidth);
    }
    pauseGameLayer();
    return true;
}

void InHelpLayer::creatTX(float dt) {
    (void)dt;
    if (EffectSprite* marker = EffectSprite::creatEffectSprite(22, spotOf(g_nHelpID), 1.0f)) {
        addChild(marker, kMarkerZ);
    }
}

void InHelpLayer::onNext(eng::Object* sender) {
    (void)sender;
    // Kept alive to the end of the frame: this runs inside its own button.
    retain();
    // Balances the retain above, so the page is freed once nothing else holds it.
    autorelease();
    GameLayer* layer = battleLayer();
    // Copied now, because creating the next page overwrites g_nHelpID.
    const int page = g_nHelpID;
    if (page == kGiftPageGunButton) {
        removeFromParentAndCleanup(true);
        if (layer != nullptr) {
            layer->InEndHelp();
        }
        if (auto* hud = static_cast<UILayer*>(Singleton<Global>::instance()->uiLayer)) {
            // Opens the list without the pause that a tap on the gun button would add, since the
            // battle is already paused by this page.
            hud->openGunListPanel();
        }
        if (eng::Scene* scene = Singleton<Global>::instance()->gameScene) {
            if (InHelpLayer* next = creatInHelpLayer(kGiftPageGun)) {
                scene->addChild(next);
            }
        }
        return;
    }
    if (page == kGiftPageGun) {
        removeFromParentAndCleanup(true);
        if (layer != nullptr) {
            layer->InEndHelp(); // the buy prompt for gun 5; the battle stays paused
        }
        return;
    }
    // The battle resumes before InEndHelp performs the step. In the other order, this resume would
    // undo a pause that the step itself asks for.
    resumeGameLayer();
    removeFromParentAndCleanup(true);
    if (layer != nullptr) {
        layer->InEndHelp();
    }
}

eng::Layer* createInBattleHelp(int page) {
    return InHelpLayer::creatInHelpLayer(page);
}

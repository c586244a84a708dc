/*
 * Builds and runs the battle's heads-up display: health and armour bars, buttons, ammunition and
 * coin numbers, the gun list, and on target levels a kill counter. The build steps run once in
 * init; after that update copies the global game state into the nodes each frame, finding the
 * numbers by tag. Button handlers go the other way: they change the globals (GameonDun,
 * GameLeiFire, g_GameTimeGet and others) or the GameLayer reached through Global, and the next
 * frame shows the result. Shield, grenade and gun list depend on one another, so their handlers
 * test those flags in a fixed order. Opening the gun list pauses the battle, and the ways of
 * closing it resume it.
 */
#include "battle/UILayer.h"

#include "app/CToastLayer.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/NumberLabels.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "app/UiTables.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/GunTables.h"
#include "battle/LevelTables.h"
#include "battle/OverlayParts.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/LayerColor.h"
#include "engine/Menu.h"
#include "engine/MenuItemImage.h"
#include "engine/MenuItemSprite.h"
#include "engine/MenuItemToggle.h"
#include "engine/Scene.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "spx/SPX_Sprite.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <string>

// ---- the coin gift tables -----------------------------------------------------------------

namespace {

// Largest wait in seconds whose frame count (× 60) still fits an int32.
constexpr int32_t kMaxGiftWaitSeconds = INT32_MAX / 60;

// The terms are added in 64 bits because three values near INT32_MAX come to about 6.4 billion;
// the cap is applied before narrowing, so the cast cannot lose bits.
constexpr int32_t saturatingSum(int64_t a, int64_t b, int64_t c, int32_t cap) {
    const int64_t sum = a + b + c;
    return sum > cap ? cap : static_cast<int32_t>(sum);
}

// Each entry from 4 on is the sum of the three before, held at `cap` once it would pass it
// (the sums pass the 32-bit range from entry 21 of the waits in frames and 26 of the amounts).
constexpr std::array<int32_t, kGiftTableSize> giftTable(int32_t a0, int32_t a1, int32_t a2,
                                                        int32_t a3, int32_t cap) {
    // The array is zero-filled because a constexpr function before C++20 may not hold an
    // uninitialised local.
    std::array<int32_t, kGiftTableSize> t{};
    t[0] = a0;
    t[1] = a1;
    t[2] = a2;
    t[3] = a3;
    // With the amounts below, entry 4 is 600 + 1500 + 2200 = 4300 and entry 5 is 1500 + 2200 +
    // 4300 = 8000.
    for (int i = 4; i < kGiftTableSize; ++i) {
        t[i] = saturatingSum(t[i - 1], t[i - 2], t[i - 3], cap);
    }
    return t;
}

constexpr auto kGiftAmounts = giftTable(100, 600, 1500, 2200, INT32_MAX);
// Waits are in seconds: entry 4 is 150 + 400 + 620 = 1170. Their cap is lower than that of the
// amounts because onTimeGet multiplies the wait by 60.
constexpr auto kGiftWaits = giftTable(70, 150, 400, 620, kMaxGiftWaitSeconds);

// g_GameTimeSum goes up by one with each gift taken and may run past the table; later gifts then
// repeat the last entry, and a negative index reads entry 0.
constexpr int giftIndex(int i) {
    return std::clamp(i, 0, kGiftTableSize - 1);
}

} // namespace

int32_t giftAmount(int i) {
    return kGiftAmounts[giftIndex(i)];
}

int32_t giftWait(int i) {
    return kGiftWaits[giftIndex(i)];
}

// ---- layout -------------------------------------------------------------------------------

namespace {

// Tags of the HUD's numbers (drawNumS on the HUD, setNumTag every frame).
constexpr int kTagGunLevel = 133;
constexpr int kTagLei = 118;
constexpr int kTagKx = 119;
constexpr int kTagMagazine = 66;
constexpr int kTagReserve = 666;
constexpr int kTagMoney = 188;
constexpr int kTagMinutes = 216;
constexpr int kTagSeconds = 217;
constexpr int kTagSixtieths = 218;
constexpr int kTagPause = 2000;
constexpr int kPauseZ = 2000;
constexpr int kOverZ = 1000;
constexpr int kPulseTag = 0x5055; // the air-support button's pulse

// Widths and heights of the full bars in texture pixels. The fill sprites show a left part of that
// width in proportion to the value.
constexpr float kHpWidth = 136;
constexpr float kHpHeight = 20;
constexpr float kArmourWidth = 111;
constexpr float kArmourHeight = 16;
constexpr float kListSeconds = 0.2f;
constexpr float kShieldSeconds = 0.7f;
constexpr int kFifthLevel = 4;
constexpr int kFifthLevelGift = 50000;
constexpr int kFramesPerSecond = 60;

// Countdown labels: position x (y 395), tag.
constexpr struct {
    float x;
    int tag;
} kCountdown[3] = {{366, kTagMinutes}, {390, kTagSeconds}, {414, kTagSixtieths}};

// The cast is unchecked, so Global::gameLayer must hold a GameLayer or null. Null passes through,
// which is why callers test the result before using it.
GameLayer* battleLayer() {
    return static_cast<GameLayer*>(Singleton<Global>::instance()->gameLayer);
}

eng::Scene* battleScene() {
    return Singleton<Global>::instance()->gameScene;
}

bool isFirstLevel() {
    return g_GameLevel == 0 && g_GameSmlLevel == 0;
}

// The second level of the first scene lets the player try the shield without buying it.
bool isShieldTrialLevel() {
    return g_GameLevel == 0 && g_GameSmlLevel == 1;
}

int currentLevelRow() {
    return levelRow(g_GameLevel, g_GameSmlLevel);
}

bool isTargetLevel() {
    return kLevelClasses[currentLevelRow()].kind == kTargetLevel;
}

// A negative count in the level table is read as no targets.
int targetCount() {
    return std::max(0, kLevelBehaviour[currentLevelRow()].count);
}

/// The gun whose ammunition and level the HUD shows: the current one, 0 … 8.
int shownGun(const GameLayer* layer) {
    // Without a battle layer gun 0 is used, so the result can index the gun tables in each case.
    if (layer == nullptr) {
        return 0;
    }
    if (layer->currentGun >= 0 && layer->currentGun <= kSuperGun) {
        return layer->currentGun;
    }
    // Outside the range 0 to kSuperGun there is no ammunition entry to show, so the gun that onLei
    // put aside in savedGun stands in for it.
    return std::clamp(layer->savedGun, 0, kSuperGun);
}

eng::SpriteFrame frameNamed(const std::string& name) {
    return eng::SpriteFrameCache::getInstance()->spriteFrameByName(name);
}

eng::Sprite* spriteOfFrame(const std::string& name) {
    // A missing frame gives null. Callers either leave the picture out or put an empty sprite in
    // its place when other code needs the node.
    eng::SpriteFrame frame = frameNamed(name);
    return frame.valid() ? eng::Sprite::createWithSpriteFrame(frame) : nullptr;
}

std::string gunIconName(int gun) {
    char name[32] = {};
    // Gun 3 gives "ui_gun_3.png". Even the longest int needs 23 characters with the terminator, so
    // the buffer of 32 holds it.
    std::snprintf(name, sizeof name, "ui_gun_%d.png", gun);
    return name;
}

eng::MenuItem* button(const char* normal, const char* pressed, eng::MenuCallback callback) {
    return battleFrameButton(normal, pressed, std::move(callback));
}

eng::MenuItemToggle* toggle(const char* off, const char* on, eng::MenuCallback callback) {
    // The two inner items carry no call-back; the one given belongs to the toggle itself. Index 0
    // is the `off` picture and index 1 the `on` picture, and the handlers set the index themselves
    // so that the picture follows the game state and not just the tap.
    eng::MenuItem* a = button(off, off, {});
    eng::MenuItem* b = button(on, on, {});
    return eng::MenuItemToggle::create(std::move(callback), {a, b});
}

void setToggle(eng::MenuItemToggle* t, unsigned index) {
    // Null is a normal argument: dunToggle is null on the first level.
    if (t != nullptr) {
        t->setSelectedIndex(index);
    }
}

/// The HUD's menus take no touch while a confirmation box is open: the box is modal, so the
/// touch goes on to it (it swallows every touch beside its own buttons) and nothing under it
/// changes while the player answers.
class HudMenu : public eng::Menu {
public:
    static HudMenu* createWithArray(const std::vector<eng::MenuItem*>& items) {
        auto* menu = new HudMenu();
        // A menu that fails to set up has not been handed to the autorelease pool yet, so it is
        // deleted here. On success the caller gets an autoreleased menu and must add it to a
        // parent to keep it.
        if (!menu->initWithItems(items)) {
            delete menu;
            return nullptr;
        }
        menu->autorelease();
        return menu;
    }
    bool touchBegan(eng::Touch* touch) override {
        // The box is tested first, so while one is open the base class does not even begin to
        // track the touch.
        return g_creatTostData == 0 && eng::Menu::touchBegan(touch);
    }
};

/// A gun's buy prompt is open. The flag alone can outlive its box (a box that closes without
/// an answer, when the battle is left for the main menu, or one that could not be shown),
/// which would keep every later gun list from taking a gun or closing; so a box must exist too.
bool gunBuyPromptOpen() {
    return g_bIsUiBuyWq != 0 && g_creatTostData != 0;
}

int nonNegative(int v) {
    return v < 0 ? 0 : v;
}

float unitInterval(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

} // namespace

// ---- construction -------------------------------------------------------------------------

UILayer::UILayer() {
    // Registered on construction, so other battle code can find the HUD through Global before init
    // has run.
    Singleton<Global>::instance()->uiLayer = this;
}

UILayer::~UILayer() {
    Global* global = Singleton<Global>::instance();
    // A newer HUD may have registered itself before this one is destroyed; clearing without the
    // test would wipe out its pointer.
    if (global->uiLayer == this) {
        global->uiLayer = nullptr;
    }
}

UILayer* UILayer::creatUILayer() {
    return eng::createAutoreleased<UILayer>();
}

bool UILayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    // A stored non-zero armour value starts the HUD with full armour (g_GameDef 1.0). With 0
    // stored, g_GameDef keeps the value it had.
    const int armour = eng::UserDefault::getInstance()->getInteger("FANGDANYI_SUO", 0);
    if (armour != 0) {
        FANGDANYI_SUO = armour;
        g_GameDef = 1.0f;
    } else {
        FANGDANYI_SUO = 0;
    }
    buildBars();
    buildButtons();
    buildNumbers();
    buildGunList();
    buildTargetCounter();
    // This snapshot must follow all the build steps. takeOverAddedNodes treats children outside it
    // as added by others, so a node built later would be moved into the next HUD as a duplicate.
    ownChildren_ = getChildren();
    scheduleUpdate();
    setTouchEnabled(true);
    return true;
}

void UILayer::buildBars() {
    if (eng::Sprite* frame = spriteOfFrame("ui_htf_bg.png")) {
        frame->setAnchorPoint(eng::Vec2(0, 1));
        frame->setPosition(eng::Vec2(5, 475));
        addChild(frame);
    }
    eng::Sprite* hpBar = spriteOfFrame("ui_hp_bg.png");
    // An empty sprite replaces a missing frame because the fill still needs a parent.
    if (hpBar == nullptr) {
        hpBar = eng::Sprite::create();
    }
    hpBar->setAnchorPoint(eng::Vec2(0, 0));
    hpBar->setPosition(eng::Vec2(80, 433));
    addChild(hpBar);
    // The batch node serves as the source of the fill's texture; the fill itself is attached to
    // hpBar at z 1, not to the batch.
    hpTextureHolder = eng::SpriteBatchNode::create("ui_hp_top.png");
    if (hpTextureHolder != nullptr) {
        hpBar->addChild(hpTextureHolder);
        hpFill = eng::Sprite::createWithTexture(
            hpTextureHolder->getTexture(),
            eng::Rect(0, 0, unitInterval(g_GameRoleHP) * kHpWidth, kHpHeight));
    }
    // Reached when the texture or the sprite could not be made. The empty sprite keeps hpFill
    // non-null, and stepHealth leaves it alone as long as it has no texture.
    if (hpFill == nullptr) {
        hpFill = eng::Sprite::create();
    }
    hpFill->setAnchorPoint(eng::Vec2(0, 0));
    hpFill->setPosition(eng::Vec2(0, 0));
    hpBar->addChild(hpFill, 1);

    armourBg = spriteOfFrame("ui_fdy_bg.png");
    if (armourBg == nullptr) {
        armourBg = eng::Sprite::create();
    }
    armourBg->setAnchorPoint(eng::Vec2(0, 0));
    armourBg->setPosition(eng::Vec2(80, 407));
    // Hidden until stepArmour first finds g_GameDef above 0; from then on it stays visible, even
    // when empty.
    armourBg->setVisible(false);
    addChild(armourBg);
    if (eng::Sprite* icon = spriteOfFrame("ui_fy.png")) {
        icon->setPosition(eng::Vec2(-45, 10));
        armourBg->addChild(icon);
    }
    // Starts with zero width; stepArmour widens the rectangle from the first frame with armour.
    armourFill = eng::Sprite::create("ui_fdy_top.png", eng::Rect(0, 0, 0, kArmourHeight));
    if (armourFill == nullptr) {
        armourFill = eng::Sprite::create();
    }
    armourFill->setAnchorPoint(eng::Vec2(0, 0));
    armourFill->setPosition(eng::Vec2(0, 0));
    armourBg->addChild(armourFill, 1);
}

void UILayer::buildButtons() {
    const int gun = shownGun(battleLayer());
    eng::MenuItem* gunButton =
        button("ui_gun_bg.png", "ui_gun_bg_1.png", eng::menuCallback(this, &UILayer::onOpenUIGun));
    gunButton->setAnchorPoint(eng::Vec2(0, 0));
    gunButton->setPosition(eng::Vec2(0, 70));
    gunIcon = spriteOfFrame(gunIconName(gun));
    if (gunIcon == nullptr) {
        gunIcon = eng::Sprite::create();
    }
    gunIcon->setPosition(eng::Vec2(65, 47));
    gunIcon->setScale(0.7f);
    gunButton->addChild(gunIcon);
    drawNumS(this, Game_Qiang_Type_Level[gun].level, 0.35f, eng::Vec2(50, 156), kTagGunLevel);

    eng::MenuItem* reload =
        button("ui_block.png", "ui_block_1.png", eng::menuCallback(this, &UILayer::onBlock));
    reload->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    reload->setPosition(eng::Vec2(750, 135));

    leiToggle = toggle("ui_lei.png", "ui_lei_1.png", eng::menuCallback(this, &UILayer::onLei));
    leiToggle->setAnchorPoint(eng::Vec2(1, 0));
    leiToggle->setPosition(eng::Vec2(790, 5));
    drawNumS(this, nonNegative(g_GameLeiPack), 0.38f, eng::Vec2(688, 55), kTagLei);

    eng::MenuItem* pause =
        button("uip_pause.png", "uip_pause_1.png", eng::menuCallback(this, &UILayer::onBack));
    pause->setAnchorPoint(eng::Vec2(1, 1));
    pause->setPosition(eng::Vec2(790, 475));

    kxButton = button("ui_kx.png", "ui_kx_1.png", eng::menuCallback(this, &UILayer::onKX));
    kxButton->setAnchorPoint(eng::Vec2(1, 0.5f));
    kxButton->setPosition(eng::Vec2(800, 240));
    drawNumS(this, nonNegative(g_GameKxPack), 0.38f, eng::Vec2(695, 249), kTagKx);

    dunToggle = toggle("ui_dun.png", "ui_dun_1.png", eng::menuCallback(this, &UILayer::onDun));
    dunToggle->setAnchorPoint(eng::Vec2(0.5f, 0));
    dunToggle->setPosition(eng::Vec2(600, 5));

    // Index 0 is the picture while waiting and index 1 the one for a gift that is ready;
    // stepGiftCountdown and onTimeGet switch between them.
    giftToggle = toggle("libao1.png", "libao2.png", eng::menuCallback(this, &UILayer::onTimeGet));
    giftToggle->setAnchorPoint(eng::Vec2(0.5f, 0.5f));
    giftToggle->setPosition(eng::Vec2(400, 420));

    // The three countdown labels share one parent, so that a single setVisible hides or shows them
    // together and showCountdown can find them there by tag.
    countdownNode = eng::Node::create();
    countdownNode->setPosition(eng::Vec2(0, 0));
    addChild(countdownNode, kOverZ);
    for (const auto& c : kCountdown) {
        if (eng::LabelBMFont* label = eng::LabelBMFont::create("0", "arial-unicode-26.fnt")) {
            label->setAnchorPoint(eng::Vec2(0, 1));
            label->setScale(0.47f);
            label->setPosition(eng::Vec2(c.x, 395));
            countdownNode->addChild(label, 1, c.tag);
        }
    }

    std::vector<eng::MenuItem*> items = {gunButton, reload, leiToggle, pause, kxButton};
    if (isFirstLevel()) {
        // The button built above goes into no menu on this level, so the field must not keep
        // pointing at it. Code that uses it goes through setToggle, which accepts null.
        dunToggle = nullptr; // no shield on the first level
    } else {
        items.push_back(dunToggle);
    }
    items.push_back(giftToggle);
    eng::Menu* menu = HudMenu::createWithArray(items);
    menu->setPosition(eng::Vec2(0, 0));
    addChild(menu);
}

void UILayer::buildNumbers() {
    GameLayer* layer = battleLayer();
    const int gun = shownGun(layer);
    // First values only; stepCounts refreshes both numbers by their tags while a gun from 0 to
    // kSuperGun is in hand.
    drawNumS(this, layer != nullptr ? nonNegative(layer->loadedRounds[gun]) : 0, 0.3f,
             eng::Vec2(20, 97), kTagMagazine);
    drawNumS(this, nonNegative(g_GunZD[gun]), 0.3f, eng::Vec2(80, 97), kTagReserve);
}

void UILayer::buildGunList() {
    gunListPanel = eng::Node::create();
    gunListPanel->setPosition(eng::Vec2(0, 0));
    // Scale 0 means closed: isGunListOpen reads the scale, and opening and closing are animations
    // of it.
    gunListPanel->setScale(0);
    addChild(gunListPanel);

    // Added before the gun menu, so the guns lie above it and get their touches first; a tap
    // beside them reaches the catcher and closes the list.
    eng::Menu* catcher = HudMenu::createWithArray(
        {battleScreenCatcher(eng::menuCallback(this, &UILayer::onExitGunBG))});
    catcher->setPosition(eng::Vec2(0, 0));
    gunListPanel->addChild(catcher);

    eng::LayerColor* dim = eng::LayerColor::create(eng::Color4B{0, 0, 0, 180});
    dim->setAnchorPoint(eng::Vec2(0, 0));
    dim->setPosition(eng::Vec2(-400, 0));
    gunListPanel->addChild(dim);

    std::vector<eng::MenuItem*> guns;
    for (int i = 0; i < 9; ++i) {
        const std::string icon = gunIconName(i);
        eng::MenuItem* item =
            button(icon.c_str(), icon.c_str(), eng::menuCallback(this, &UILayer::onUiGun));
        // The tag is the gun number, which onUiGun reads back from the tapped item.
        item->setTag(i);
        item->setAnchorPoint(eng::Vec2(0, 0));
        // Two columns, filled row by row from the bottom: gun 5 has column 1 and row 2 and so
        // stands at (120, 130); gun 8 is alone in the top row at (0, 260).
        item->setPosition(
            eng::Vec2(static_cast<float>((i % 2) * 120), static_cast<float>((i / 2) * 65)));
        item->setScale(0.82f);
        if (Game_Qiang_Type_Level[i].locked == 1) {
            if (eng::Sprite* lock = spriteOfFrame("gun_luck.png")) {
                lock->setPosition(eng::Vec2(70, 30));
                item->addChild(lock);
            }
        }
        gunButtons[i] = item;
        guns.push_back(item);
    }
    gunMenu = HudMenu::createWithArray(guns);
    gunMenu->setPosition(eng::Vec2(30, 90));
    gunListPanel->addChild(gunMenu);

    // The coin and the money number are children of the HUD, not of the panel, so they stay
    // visible while the list is closed.
    if (EffectSprite* coin = EffectSprite::creatEffectSprite(23, eng::Vec2(90, 469), 0.5f)) {
        addChild(coin);
    }
    drawNumS(this, nonNegative(g_GameMoney), 0.3f, eng::Vec2(110, 478), kTagMoney);
}

void UILayer::buildTargetCounter() {
    if (isTargetLevel()) {
        if (eng::Sprite* head = spriteOfFrame("ui_head.png")) {
            head->setScale(0.7f);
            head->setAnchorPoint(eng::Vec2(0, 0));
            head->setPosition(eng::Vec2(260, 327));
            addChild(head);
        }
        // The digit strip starts at '0', so the text must hold characters from '0' on. A minus
        // sign lies before it in the character set, which is why values are raised to 0 before
        // they are shown.
        killLabel = eng::LabelAtlas::create("0", "Number_Time.png", 18, 26, '0');
        if (killLabel != nullptr) {
            killLabel->setAnchorPoint(eng::Vec2(0, 0));
            killLabel->setPosition(eng::Vec2(390, 340));
            addChild(killLabel);
        }
        if (eng::Sprite* slash = spriteOfFrame("xie.png")) {
            slash->setAnchorPoint(eng::Vec2(0, 0));
            slash->setPosition(eng::Vec2(435, 340));
            addChild(slash);
        }
        if (eng::LabelAtlas* count = eng::LabelAtlas::create(std::to_string(targetCount()),
                                                             "Number_Time.png", 18, 26, '0')) {
            count->setAnchorPoint(eng::Vec2(0, 0));
            count->setPosition(eng::Vec2(455, 340));
            addChild(count);
        }
    }
    comboLabel = eng::LabelAtlas::create("0", "b_head_num.png", 32, 48, '0');
    if (comboLabel != nullptr) {
        comboLabel->setAnchorPoint(eng::Vec2(0, 0));
        comboLabel->setPosition(eng::Vec2(650, 350));
        comboLabel->setVisible(g_GameCarom >= 1);
        addChild(comboLabel);
    }
}

void UILayer::takeOverAddedNodes(UILayer* old) {
    // Handing over to itself would remove and re-add the same nodes, so it is refused together
    // with null.
    if (old == nullptr || old == this) {
        return;
    }
    // A copy of the list is walked because removeChild changes the old HUD's own list during the
    // loop.
    const std::vector<eng::Node*> children = old->getChildren();
    for (eng::Node* child : children) {
        if (std::find(old->ownChildren_.begin(), old->ownChildren_.end(), child) !=
            old->ownChildren_.end()) {
            continue;
        }
        // Between removal from the old HUD and adding to this one the node has no parent; this
        // reference keeps it alive meanwhile.
        eng::Ref<eng::Node> keep(child);
        const int z = child->getZOrder();
        const int tag = child->getTag();
        // Without clean-up the node's running actions survive the move and go on under the new
        // HUD. Its z-order and tag were read beforehand so that it can be found and drawn as
        // before.
        old->removeChild(child, false);
        addChild(child, z, tag);
    }
}

// ---- every frame --------------------------------------------------------------------------

void UILayer::update(float dt) {
    (void)dt;
    // The gift comes before stepCounts, so its coins show in the same frame.
    stepFifthLevelGift();
    stepKillCounter();
    stepAirSupportPulse();
    stepCombo();
    stepGiftCountdown();
    stepCounts();
    stepHealth();
    stepArmour();
}

void UILayer::stepFifthLevelGift() {
    // The stored value overwrites the global each frame. Setting g_IsNoInFive to 1 below would
    // therefore not be enough: it has to be stored before the next update, or the coins would be
    // given again.
    g_IsNoInFive = eng::UserDefault::getInstance()->getInteger("g_IsNoInFive", 0);
    // The scene number is not tested: the gift goes to the first fifth level reached, whichever
    // scene it belongs to.
    if (g_GameSmlLevel != kFifthLevel || g_IsNoInFive != 0) {
        return;
    }
    // The limit is tested before adding, since a signed overflow would be undefined. Above
    // 2147433647 coins the total is held at INT32_MAX.
    g_GameMoney =
        g_GameMoney > INT32_MAX - kFifthLevelGift ? INT32_MAX : g_GameMoney + kFifthLevelGift;
    pauseGameLayer();
    g_IsNoInFive = 1;
    // The flag and the coins are stored and flushed together: a flag stored without the coins
    // would lose the gift for good if the game ended before the next save.
    g_saveData();
    if (eng::Scene* scene = battleScene()) {
        if (eng::Layer* page = createInBattleHelp(10)) {
            scene->addChild(page);
        }
    }
}

void UILayer::stepKillCounter() {
    if (killLabel != nullptr) {
        // With 20 targets and g_GameNpcTem at 7 the label shows 13; once the count passes 20 it
        // stays at 0.
        killLabel->setString(std::to_string(nonNegative(targetCount() - g_GameNpcTem)));
    }
}

void UILayer::stepAirSupportPulse() {
    if (kxButton == nullptr) {
        return;
    }
    // `pulsing` makes the action start once when GameSceneNpc goes from 4 to 5, not again in each
    // frame above that. One pulse takes 1.4 seconds.
    if (GameSceneNpc > 4 && !pulsing) {
        eng::Action* pulse = eng::RepeatForever::create(eng::Sequence::createWith(
            eng::ScaleTo::create(0.7f, 1.0f), eng::ScaleTo::create(0.7f, 0.95f)));
        pulse->setTag(kPulseTag);
        kxButton->runAction(pulse);
        pulsing = true;
    } else if (GameSceneNpc < 5 && pulsing) {
        // The pulse may be stopped anywhere between 0.95 and 1.0, so a last scaling brings the
        // button back to full size.
        kxButton->stopActionByTag(kPulseTag);
        kxButton->runAction(eng::ScaleTo::create(0.7f, 1.0f));
        pulsing = false;
    }
}

void UILayer::stepCombo() {
    if (comboLabel == nullptr) {
        return;
    }
    comboLabel->setString(std::to_string(nonNegative(g_GameCarom)));
    comboLabel->setVisible(g_GameCarom >= 1);
}

void UILayer::stepGiftCountdown() {
    // Counts frames, not seconds: `dt` plays no part, and 60 updates make up one second of the
    // countdown.
    g_GameTimeGet -= 1;
    if (g_GameTimeGet < 1) {
        // Held at 0 so that it does not run on below zero while the gift waits to be taken; the
        // ready picture is set again in each such frame.
        g_GameTimeGet = 0;
        setToggle(giftToggle, 1);
        countdownNode->setVisible(false);
    }
    showCountdown();
}

void UILayer::showCountdown() {
    const int frames = nonNegative(g_GameTimeGet);
    // The first wait of 70 seconds is 4200 frames: 4200 / 3600 gives 1 minute, 70 % 60 gives 10
    // seconds and 4200 % 60 gives 0 sixtieths. Minutes do not roll over into hours.
    setNumTag(countdownNode, frames / (kFramesPerSecond * 60), kTagMinutes);
    setNumTag(countdownNode, (frames / kFramesPerSecond) % 60, kTagSeconds);
    setNumTag(countdownNode, frames % kFramesPerSecond, kTagSixtieths);
}

void UILayer::stepCounts() {
    // A negative grenade count leaves the number last shown.
    if (g_GameLeiPack >= 0) {
        setNumTag(this, g_GameLeiPack, kTagLei);
    }
    setNumTag(this, nonNegative(g_GameKxPack), kTagKx);
    setNumTag(this, nonNegative(g_GameMoney), kTagMoney);
    GameLayer* layer = battleLayer();
    if (layer == nullptr) {
        return;
    }
    const int gun = layer->currentGun;
    // The range test must come before the array access. While currentGun is outside it, as with a
    // grenade in hand, both numbers keep the values of the last gun.
    if (gun >= 0 && gun <= kSuperGun && layer->loadedRounds[gun] >= 0) {
        setNumTag(this, layer->loadedRounds[gun], kTagMagazine);
        setNumTag(this, nonNegative(g_GunZD[gun]), kTagReserve);
    }
}

void UILayer::stepHealth() {
    // A landing missile can take the health below 0; the bar then shows empty.
    if (hpFill != nullptr && hpFill->getTexture() != nullptr) {
        // Just the width of the cut-out changes, and the anchor at the left edge keeps that edge
        // in place: health 0.5 shows 68 of 136 pixels.
        hpFill->setTextureRect(eng::Rect(0, 0, unitInterval(g_GameRoleHP) * kHpWidth, kHpHeight));
    }
}

void UILayer::stepArmour() {
    if (g_GameDef > 0) {
        armourBg->setVisible(true);
        armourFill->setTextureRect(
            eng::Rect(0, 0, unitInterval(g_GameDef) * kArmourWidth, kArmourHeight));
    } else if (armourBg->isVisible()) {
        // Used up (a hit may take it below 0): the bar stays, empty.
        armourFill->setTextureRect(eng::Rect(0, 0, 0, kArmourHeight));
    }
}

// ---- touches and the gun list -------------------------------------------------------------

void UILayer::touchesBegan(const eng::TouchSet& touches) {
    (void)touches;
    if (isGunListOpen()) {
        resumeGameLayer();
        closeGunList();
    }
}

bool UILayer::isGunListOpen() const {
    // A list still shrinking counts as open until its scale reaches 0.
    return gunListPanel != nullptr && gunListPanel->getScale() != 0;
}

void UILayer::closeGunList() {
    // The opening sequence ends with a pause of the battle. Left running, it could stop the battle
    // after the list was closed.
    gunListPanel->stopAllActions();
    gunListPanel->runAction(eng::ScaleTo::create(kListSeconds, 0));
}

void UILayer::openGunListPanel() {
    // Opens the list without pausing; the stop ends a closing animation that would pull the scale
    // back to 0.
    gunListPanel->stopAllActions();
    gunListPanel->runAction(eng::ScaleTo::create(kListSeconds, 1.0f));
}

void UILayer::showGunIcon(int gun) {
    if (eng::SpriteFrame frame = frameNamed(gunIconName(gun));
        frame.valid() && gunIcon != nullptr) {
        // With an unknown frame the icon keeps its former picture.
        gunIcon->setDisplayFrame(frame);
    }
}

// ---- buttons ------------------------------------------------------------------------------

void UILayer::lowerShield() {
    // Changes the picture and starts the movements but leaves GameonDun alone; the callers set the
    // flag themselves. raiseShield works the same way.
    setToggle(dunToggle, 0);
    GameLayer* layer = battleLayer();
    if (layer == nullptr) {
        return;
    }
    if (layer->shield != nullptr) {
        layer->shield->runAction(eng::MoveTo::create(kShieldSeconds, eng::Vec2(400, 0)));
    }
    if (layer->weapon != nullptr && layer->weapon->sprite != nullptr) {
        eng::Node* w = layer->weapon->sprite;
        // The x position is read at this moment and kept as the target, so the weapon moves
        // straight up to y 0 wherever it stands.
        w->runAction(eng::MoveTo::create(kShieldSeconds, eng::Vec2(w->getPositionX(), 0)));
    }
}

void UILayer::raiseShield() {
    setToggle(dunToggle, 1);
    GameLayer* layer = battleLayer();
    if (layer == nullptr) {
        return;
    }
    if (layer->shield != nullptr) {
        layer->shield->runAction(eng::MoveTo::create(kShieldSeconds, eng::Vec2(400, 390)));
    }
    if (layer->weapon != nullptr && layer->weapon->sprite != nullptr) {
        eng::Node* w = layer->weapon->sprite;
        // The weapon sinks to y -150 while the shield rises to 390; lowerShield brings both back
        // to 0.
        w->runAction(eng::MoveTo::create(kShieldSeconds, eng::Vec2(w->getPositionX(), -150)));
    }
}

void UILayer::showGun(int gun) {
    GameLayer* layer = battleLayer();
    if (layer == nullptr) {
        return;
    }
    layer->currentGun = gun;
    if (layer->weapon != nullptr && layer->weapon->sprite != nullptr) {
        // The animation number is twice the gun number: gun 3 selects action 6.
        layer->weapon->sprite->SetAction(2 * gun);
    }
}

void UILayer::onOpenUIGun(eng::Object* sender) {
    (void)sender;
    // One tap does one thing: with the shield up it just lowers it, with a grenade in hand it goes
    // back to the gun, and otherwise it opens the list.
    if (GameonDun == 1) {
        lowerShield();
        GameonDun = 0;
        return;
    }
    if (GameLeiFire == 1) {
        GameLeiFire = 0;
        setToggle(leiToggle, 0);
        GameLayer* layer = battleLayer();
        // savedGun was stored by onLei before the switch to the grenade; the clamp keeps the
        // number within the gun tables.
        showGun(layer != nullptr ? std::clamp(layer->savedGun, 0, kSuperGun) : 0);
        return;
    }
    // The battle runs on for the 0.2 seconds in which the list grows and is paused by the
    // sequence's last step.
    gunListPanel->stopAllActions();
    gunListPanel->runAction(
        eng::Sequence::createWith(eng::ScaleTo::create(kListSeconds, 1.0f),
                                  eng::CallFunc::create([this] { uiPauseGame(nullptr); })));
}

void UILayer::uiPauseGame(eng::Object* sender) {
    (void)sender;
    pauseGameLayer();
}

void UILayer::onUiGun(eng::Object* sender) {
    if (gunBuyPromptOpen()) {
        return;
    }
    auto* item = dynamic_cast<eng::Node*>(sender);
    // A sender that is no node gives -1, which the range test below turns away.
    const int gun = item != nullptr ? item->getTag() : -1;
    if (gun < 0 || gun > kSuperGun) {
        return;
    }
    if (Game_Qiang_Type_Level[gun].locked == 0) {
        // An unlocked gun ends the choice: the battle resumes, the gun is taken in hand, and the
        // list closes with the new icon on the button.
        resumeGameLayer();
        showGun(gun);
        closeGunList();
        showGunIcon(gun);
        return;
    }
    // For a locked gun the list stays open and the battle is not resumed here; the box gets the
    // gun number along with its text. Until it is gone, gunBuyPromptOpen blocks further choices.
    creatToast(battleScene(), kBuyPromptText[gun], gun);
    g_bIsUiBuyWq = 1;
}

void UILayer::onExitGunBG(eng::Object* sender) {
    (void)sender;
    if (gunBuyPromptOpen()) {
        return;
    }
    resumeGameLayer();
    closeGunList();
}

void UILayer::onBlock(eng::Object* sender) {
    (void)sender;
    if (GameLayer* layer = battleLayer()) {
        layer->creatBlock(nullptr);
    }
}

void UILayer::onLei(eng::Object* sender) {
    (void)sender;
    // Switched on first, so that a tap while a grenade is already in hand leaves the button lit;
    // an empty pack switches it off again below.
    setToggle(leiToggle, 1);
    if (GameonDun == 1) {
        lowerShield();
        GameonDun = 0;
    }
    // Returning here also protects savedGun: a second pass would store the grenade itself as the
    // gun to go back to.
    if (GameLeiFire != 0) {
        return;
    }
    if (g_GameLeiPack < 1) {
        setToggle(leiToggle, 0);
        return;
    }
    GameLayer* layer = battleLayer();
    if (layer != nullptr) {
        // Must come before showGun, which overwrites currentGun.
        layer->savedGun = layer->currentGun;
    }
    GameLeiFire = 1;
    showGun(kGrenadeGun);
}

void UILayer::onDun(eng::Object* sender) {
    (void)sender;
    if (g_GameDunOpen == 1 || isShieldTrialLevel()) {
        if (GameonDun == 0) {
            raiseShield();
        } else {
            lowerShield();
        }
        // The flag is flipped after the movement was chosen from its old value.
        GameonDun = GameonDun == 0 ? 1 : 0;
        return;
    }
    // Without the shield the tap leads to the buy prompt: the battle stops and the button goes
    // back to its lowered picture.
    pauseGameLayer();
    setToggle(dunToggle, 0);
    creatToast(battleScene(), kBuyPromptText[kShieldToast], kShieldToast);
}

void UILayer::onKX(eng::Object* sender) {
    (void)sender;
    GameLayer* layer = battleLayer();
    if (g_GameKxPack <= 0 || layer == nullptr) {
        return;
    }
    // The plane starts at x 1000, to the right of the HUD's buttons, which end at x 800.
    // g_GameKxPack is not lowered in this method.
    if (EffectSprite* plane = EffectSprite::creatEffectSprite(13, eng::Vec2(1000, 420), 0.6f)) {
        layer->addChild(plane, kOverZ);
    }
}

void UILayer::onAddHp(eng::Object* sender) {
    (void)sender;
    if (GameLayer* layer = battleLayer()) {
        if (EffectSprite* aid = EffectSprite::creatEffectSprite(20, eng::Vec2(40, 440), 1.0f)) {
            layer->addChild(aid, kOverZ);
        }
    }
}

void UILayer::onTimeGet(eng::Object* sender) {
    (void)sender;
    // Set before the test, so a tap during the wait leaves the waiting picture in place.
    setToggle(giftToggle, 0);
    if (g_GameTimeGet >= 1) {
        return;
    }
    // stepGiftCountdown hid the labels when the count reached 0.
    countdownNode->setVisible(true);
    g_tsMoney = giftAmount(g_GameTimeSum);
    addSaturating(g_GameMoney, g_tsMoney);
    if (EffectSprite* banner = EffectSprite::creatEffectSprite(30, eng::Vec2(400, 240), 1.0f)) {
        addChild(banner, kOverZ);
    }
    // With g_GameTimeSum at 0 the gift is 100 coins and the next wait 70 × 60 = 4200 frames. The
    // cap on the table keeps this product within an int32.
    g_GameTimeGet = giftWait(g_GameTimeSum) * kFramesPerSecond;
    // Raised after both look-ups, so that amount and wait come from the same table entry.
    addSaturating(g_GameTimeSum, 1);
    showCountdown();
}

void UILayer::onBack(eng::Object* sender) {
    (void)sender;
    eng::Scene* scene = battleScene();
    // Tested before the pause screen is made: its set-up already pauses the director, and without
    // a scene to hold it there would be no button to continue.
    if (scene == nullptr) {
        return;
    }
    if (eng::Layer* pause = createPauseScreen()) {
        scene->addChild(pause, kPauseZ, kTagPause);
    }
    setSMS(205);
}

// ---- the not-enough-coins pop-up ----------------------------------------------------------

void UILayer::createYvE_Font_TS() {
    eng::Scene* scene = battleScene();
    eng::Sprite* popup = eng::Sprite::create("chengjiulingqu/yuebuzu.png");
    if (scene == nullptr || popup == nullptr) {
        return;
    }
    // Grows from nothing in 0.4 seconds, bobs down and up, swells to 1.5 and vanishes, 1.1 seconds
    // in all. The last step removes the node, so nobody has to keep a pointer to it.
    popup->setPosition(eng::Vec2(400, 240));
    popup->setScale(0);
    scene->addChild(popup);
    popup->runAction(eng::Sequence::createWith(
        eng::ScaleTo::create(0.4f, 1.0f), eng::MoveTo::create(0.1f, eng::Vec2(400, 220)),
        eng::MoveTo::create(0.1f, eng::Vec2(400, 260)),
        eng::MoveTo::create(0.1f, eng::Vec2(400, 240)), eng::ScaleTo::create(0.3f, 1.5f),
        eng::ScaleTo::create(0.1f, 0),
        eng::CallFunc::create([](eng::Node* node) { UILayer::deleteYvE_Font_TS(node); })));
}

void UILayer::deleteYvE_Font_TS(eng::Node* popup) {
    if (popup != nullptr) {
        // Clean-up also ends the actions still attached to the pop-up.
        popup->removeFromParentAndCleanup(true);
    }
}

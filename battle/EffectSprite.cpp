/*
 * Creates the battle's short-lived effects, from hit marks and debris to dropped items, combo
 * signs and coin rewards, and applies what some of them grant. A creatEffectSprite overload goes
 * through makeEffect, which stores the kind and its numbers, and finish, which places the sprite
 * and runs Effectinit. That switch starts actions, a scheduled step or a frame animation, and
 * runAnimate leads to animateOver, where reloads and paratrooper landings complete. Coins, packs
 * and enemy counts are globals shared with the rest of the battle, and many change at creation, so
 * creating an effect is itself the game event.
 */
#include "battle/EffectSprite.h"

#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/Singleton.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/GunTables.h"
#include "battle/UILayer.h"
#include "engine/Animation.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/LabelBMFont.h"
#include "engine/ParticleSystem.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/actions/Animate.h"
#include "engine/actions/Ease.h"
#include "engine/actions/Instant.h"
#include "engine/actions/Interval.h"
#include "sound/GameSound.h"

#include <cstdio>
#include <string>

namespace {

// Picture of each kind at creation, kinds 0 … 33.
constexpr const char* kKindPicture[34] = {
    "kong.png",       "tx_t_0.png",      "tx_dk_0.png",    "bao_0.png",      "tx_xue_1_0.png",
    "end_up_0.png",   "tx_ball_0_0.png", "jn_9.png",       "tx_onHit_2.png", "bg_djbox_0.png",
    "npc_tong_0.png", "nullimage.png",   "npc_xue_0.png",  "kx_0.png",       "game_dun_0.png",
    "nullimage.png",  "nullimage.png",   "nullimage.png",  "fly_ball_0.png", "dian_0.png",
    "addhp_arm.png",  "nullimage.png",   "addhp_arm.png",  "ui_god_0.png",   "tx_boohead.png",
    "dj_box.png",     "tx_boxyan_0.png", "bos_ball_0.png", "ball_0.png",     "nullimage.png",
    "ts_money.png",   "rw_go.png",       "yuebuzu.png",    "allPass0.png",
};

constexpr float kStep = 1.0f / 60; // scheduled steps of debris and casings
constexpr int kOverFieldZ = 1000;  // effects above the battle field

// Item variants of kind 15: super-gun pieces are 0 … 9.
constexpr int kItemGrenade = 11;
constexpr int kItemMagazine = 12;
constexpr int kSuperGunPieces = 10;

// Debris: bounces before resting, frames of rest before removal.
constexpr int kDebrisBounces = 5;
constexpr int kDebrisRestFrames = 20;

// Paratroopers reserved by one box.
constexpr int kParatroopers = 5;

// Every 10th combo pays this bonus.
constexpr int kComboBonusEvery = 10;
constexpr int kComboBonus = 100;

constexpr int kCoinLabelTag = 107;
constexpr int kGiftLabelTag = 110;

GameLayer* battleLayer() {
    return static_cast<GameLayer*>(Singleton<Global>::instance()->gameLayer);
}

UILayer* hud() {
    return static_cast<UILayer*>(Singleton<Global>::instance()->uiLayer);
}

/// The gun whose magazine and spare rounds count now: the saved gun while grenades are armed.
int gunInHand(const GameLayer* layer) {
    // Any value outside 0 to kSuperGun counts as no gun in hand. The saved gun is range-checked
    // too, with 0 as the last resort, so the result can index the per-gun tables directly.
    if (layer->currentGun >= 0 && layer->currentGun <= kSuperGun) {
        return layer->currentGun;
    }
    return (layer->savedGun >= 0 && layer->savedGun <= kSuperGun) ? layer->savedGun : 0;
}

eng::SpriteFrame frameNamed(const std::string& name) {
    return eng::SpriteFrameCache::getInstance()->spriteFrameByName(name);
}

eng::Sprite* spriteOfFrame(const char* name) {
    eng::SpriteFrame frame = frameNamed(name);
    return frame.valid() ? eng::Sprite::createWithSpriteFrame(frame) : nullptr;
}

std::string formatted(const char* format, int n) {
    char text[64] = {};
    std::snprintf(text, sizeof text, format, n);
    return text;
}

eng::Vec2 randomPointAround(const eng::Vec2& c) {
    // Drawn x first, then y (the order of a constructor's arguments is unspecified).
    const float x = getRandFloat(c.x - 180, c.x + 180);
    // The first bound is the higher one, so the range runs downwards: for c.y = 150 the bounds are
    // 149 and 80, and y falls between 149 and just above 81. Points therefore lie below the
    // centre, while x spreads about 180 to either side.
    const float y = getRandFloat(c.y - 1, c.y - 70);
    return eng::Vec2(x, y);
}

} // namespace

EffectSprite::EffectSprite() {
    Singleton<Global>::instance()->effectSprite = this;
}

EffectSprite::~EffectSprite() {
    Global* global = Singleton<Global>::instance();
    // A newer effect may have taken the slot since this one was built, for instance the lightning
    // made inside initBloodHit. Clearing it without this test would drop the pointer to an effect
    // that is still alive.
    if (global->effectSprite == this) {
        global->effectSprite = nullptr;
    }
}

namespace {

// Stores everything Effectinit reads before it runs. A missing picture still gives a working
// effect without a frame, so rewards and counters tied to the kind are not lost; null comes back
// only when the sprite's own set-up fails.
EffectSprite* makeEffect(int kind, const std::string& picture, int variant, int value,
                         float scaleBefore) {
    auto* effect = new EffectSprite();
    eng::SpriteFrame frame = frameNamed(picture); // a missing frame is logged by the cache
    const bool ok = frame.valid() ? effect->initWithSpriteFrame(frame) : effect->init();
    if (!ok) {
        delete effect;
        return nullptr;
    }
    effect->autorelease();
    effect->kind = kind;
    effect->variant = variant;
    effect->value = value;
    effect->setScale(scaleBefore);
    return effect;
}

// The order matters. The position comes first because Effectinit reads it, for the lightning, the
// helicopter's flight and the paratroopers' drop. The scale comes last, so the caller's value
// replaces any that Effectinit set directly, such as 0.6 for kind 3. Saving follows Effectinit so
// that the counters already hold their new values.
EffectSprite* finish(EffectSprite* effect, const eng::Vec2& p, float scale) {
    if (effect == nullptr) {
        return nullptr;
    }
    effect->setPosition(p);
    effect->Effectinit();
    effect->setScale(scale);
    g_saveData();
    return effect;
}

const char* pictureOf(int kind) {
    return (kind >= 0 && kind < 34) ? kKindPicture[kind] : "nullimage.png";
}

} // namespace

EffectSprite* EffectSprite::creatEffectSprite(int kind, const eng::Vec2& p, float scale) {
    return finish(makeEffect(kind, pictureOf(kind), 0, 0, 1), p, scale);
}

EffectSprite* EffectSprite::creatEffectSprite(int kind, const eng::Vec2& p, float scale,
                                              int value) {
    return finish(makeEffect(kind, pictureOf(kind), 0, value, 1), p, scale);
}

// Here the picture name is built from variant, and the scale is already applied while Effectinit
// runs; the other overloads run it at scale 1 with variant 0. A null nameFormat falls back to the
// picture of the kind.
EffectSprite* EffectSprite::creatEffectSprite(int kind, const char* nameFormat, int variant,
                                              const eng::Vec2& p, float scale, int value) {
    const std::string picture =
        nameFormat != nullptr ? formatted(nameFormat, variant) : std::string(pictureOf(kind));
    return finish(makeEffect(kind, picture, variant, value, scale), p, scale);
}

// ---- set-up by kind -----------------------------------------------------------------------

void EffectSprite::Effectinit() {
    // Kinds end in different ways: through RemoveSelf in a sequence, through animateOver after
    // runAnimate, or through a scheduled step that removes the sprite. Kinds 14 and 23 start
    // nothing here and stay until something else removes them.
    switch (kind) {
    case 0:
        gSoundCreat("hitbox_", 0);
        // Removed once faded, so that shots at cover do not pile up invisible sprites.
        runAction(eng::Sequence::createWith(eng::DelayTime::create(0.5f),
                                            eng::FadeOut::create(0.5f), eng::RemoveSelf::create()));
        break;
    case 1:
        setAnchorPoint(eng::Vec2(0.5f, 0.15f));
        runAnimate("tx_t_", 21, 0.03f);
        break;
    case 2:
        vx = 4;
        vy = 10;
        schedule(&EffectSprite::autoreDanKe, kStep);
        break;
    case 3:
        setScale(0.6f);
        runAnimate("bao_", 8, 0.04f);
        break;
    case 4:
        initBloodHit();
        break;
    case 5:
        initReload();
        break;
    case 6:
        gSoundCreat("baozha_", 0);
        setAnchorPoint(eng::Vec2(0.5f, 0.15f));
        runAnimate("tx_ball_0_", 12, 0.08f);
        break;
    case 10:
        initDebris();
        break;
    case 11:
        initSmoke();
        break;
    case 12:
        runAction(eng::Sequence::createWith(eng::ScaleTo::create(0.5f, 1),
                                            eng::DelayTime::create(2), eng::FadeOut::create(0.5f),
                                            eng::RemoveSelf::create()));
        break;
    case 13:
        initAirSupport();
        break;
    case 14:
        setAnchorPoint(eng::Vec2(0.5f, 1));
        break;
    case 15:
        initItem();
        break;
    case 19:
        runAnimate("dian_", 6, 0.07f);
        break;
    case 20:
        initFirstAid();
        break;
    case 22:
        runAction(
            eng::Sequence::createWith(eng::ScaleTo::create(0.5f, 0), eng::RemoveSelf::create()));
        break;
    case 24:
        // Spawn lasts as long as its longest part. The picture has faded after 0.6 seconds (0.1 +
        // 0.3 + 0.2), but the rise takes 1 second, and RemoveSelf waits for it.
        runAction(eng::Sequence::createWith(
            eng::Spawn::createWith(eng::MoveBy::create(1, eng::Vec2(0, 80)),
                                   eng::Sequence::createWith(eng::ScaleTo::create(0.1f, 0.7f),
                                                             eng::DelayTime::create(0.3f),
                                                             eng::FadeOut::create(0.2f))),
            eng::RemoveSelf::create()));
        break;
    case 25:
        initParatroopers();
        break;
    case 26:
        runAnimate("tx_boxyan_", 8, 0.08f);
        break;
    case 28:
        initCombo();
        break;
    case 29:
        initCoinReward();
        break;
    case 30:
        initGiftBanner();
        break;
    case 31:
        setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        runAction(eng::Sequence::createWith(
            eng::MoveTo::create(1, eng::Vec2(400, 300)), eng::DelayTime::create(3),
            eng::MoveTo::create(1, eng::Vec2(-800, 300)), eng::RemoveSelf::create()));
        break;
    case 32:
        setAnchorPoint(eng::Vec2(0.5f, 0.5f));
        setScale(0);
        runAction(eng::Sequence::createWith(eng::ScaleTo::create(1, 1), eng::DelayTime::create(1),
                                            eng::RemoveSelf::create()));
        break;
    case 33:
        runAnimate("allPass", 6, 0.8f);
        break;
    default: // 23 is a still picture; the kinds the game never creates do nothing
        break;
    }
}

void EffectSprite::initBloodHit() {
    GameLayer* layer = battleLayer();
    // The lightning is a second effect on the battle layer at this hit's position, so the hit
    // itself must be placed in that layer's coordinates. It plays 6 frames in 0.42 seconds and is
    // gone before the 8 frames of the hit, which take 0.56.
    if (layer != nullptr && layer->currentGun == kSuperGun) {
        if (EffectSprite* lightning = creatEffectSprite(19, getPosition(), 0.5f)) {
            layer->addChild(lightning, kOverFieldZ);
        }
    }
    runAnimate("tx_xue_1_", 8, 0.07f);
}

void EffectSprite::initReload() {
    // Stays 1 until animateOver sets it back to 0 and has the layer load the gun, so the animation
    // must run to its end for the reload to count.
    blockData = 1;
    GameLayer* layer = battleLayer();
    const int gun = layer != nullptr ? gunInHand(layer) : 0;
    const int level = Game_Qiang_Type_Level[gun].level;
    // Higher levels reload faster: level 1 shows 7 frames of 0.28 seconds, 1.96 in all, and level
    // 10 shows them for 0.1 each, 0.7 in all. The level must stay below 15 for the delay to be
    // positive.
    runAnimate("end_up_", 7, 0.3f - 0.02f * static_cast<float>(level));
    gSoundCreat("shangdan_", fireModeOf(gun));
}

void EffectSprite::initDebris() {
    // getRandFloat(0, 2) yields values up to just under 3, so about two pieces in three get
    // direction 1.
    direction = getRandFloat(0, 2) > 1 ? 1 : -1;
    vx = getRandFloat(0, 3.4f) - 1.7f;
    vy = getRandFloat(6, 9.5f);
    // The value passed by the caller becomes the height at which this piece bounces. The shift
    // runs from -20 to just under 61, so 100 turns into something from 80 to 160 and the pieces do
    // not all land on one line.
    value = static_cast<int>(static_cast<float>(value) + getRandFloat(0, 80) - 20);
    schedule(&EffectSprite::arBall, kStep);
}

void EffectSprite::initSmoke() {
    eng::ParticleSystem* smoke = eng::ParticleSystem::create("part_yan.plist");
    if (smoke == nullptr) {
        return; // logged by the loader
    }
    if (eng::Texture2D* fire = eng::TextureCache::getInstance()->addImage("fire.png")) {
        smoke->setTexture(fire);
    }
    smoke->setBlendAdditive(false);
    smoke->setAutoRemoveOnFinish(true);
    const eng::Size& size = getContentSize();
    smoke->setPosition(eng::Vec2(size.width / 2, size.height / 2));
    addChild(smoke);
}

void EffectSprite::initAirSupport() {
    addSaturating(g_CJ_KxPack, 1);
    // The pack is taken without a test, so the caller must make sure that one is left before
    // creating this kind.
    g_GameKxPack -= 1;
    gSoundCreat("zhishengji", 1);
    std::vector<eng::SpriteFrame> frames;
    for (const char* name : {"kx_0.png", "kx_1.png"}) {
        if (eng::SpriteFrame f = frameNamed(name); f.valid()) {
            frames.push_back(f);
        }
    }
    if (!frames.empty()) {
        runAction(eng::RepeatForever::create(
            eng::Animate::create(eng::Animation::createWithSpriteFrames(frames, 0.07f))));
    }
    runAction(eng::Sequence::createWith(eng::MoveTo::create(3, eng::Vec2(-200, getPositionY())),
                                        eng::RemoveSelf::create()));
    // The flight lasts 3 seconds, which leaves time for about ten drops before RemoveSelf ends
    // both the flight and the schedule.
    schedule(&EffectSprite::setKX, 0.3f);
}

void EffectSprite::initItem() {
    if (eng::Sprite* ring = spriteOfFrame("tx_dj_0.png")) {
        ring->setPosition(eng::Vec2(50, 50));
        // The turn lasts 10 seconds, longer than the item is shown, so the ring never stops while
        // visible.
        ring->runAction(eng::RotateBy::create(10, 2000));
        addChild(ring, -2);
    }
    if (eng::Sprite* glow = spriteOfFrame("tx_dj_1.png")) {
        glow->setPosition(eng::Vec2(50, 50));
        addChild(glow, -1);
    }
    runAction(eng::ScaleTo::create(1, 1));
    // Grenades, magazines and super-gun pieces are credited at once, not when the picture arrives.
    // The moves are only for show, and addDJ starts shrinking the item after 1.5 seconds, just as
    // they end. A magazine adds one full load of the gun in hand, or of the saved gun while
    // grenades are armed.
    if (variant == kItemGrenade) {
        addSaturating(g_GameLeiPack, 1);
        runAction(eng::EaseOut::create(eng::MoveTo::create(1.5f, eng::Vec2(750, 50)), 1));
    } else if (variant == kItemMagazine) {
        if (GameLayer* layer = battleLayer()) {
            const int gun = gunInHand(layer);
            addSaturating(g_GunZD[gun], layer->getDanJiaSum(gun));
        }
        runAction(eng::MoveTo::create(1.5f, eng::Vec2(50, 50)));
    } else if (variant >= 0 && variant < kSuperGunPieces) {
        NbQiang_sui[variant] = 1;
        gSaveDataNbQiang_sui(variant);
    }
    scheduleOnce(&EffectSprite::addDJ, 1.5f);
}

void EffectSprite::initFirstAid() {
    if (g_GameHpPack < 1) {
        // The effect has no parent yet and finish still uses it, so the removal is left to an
        // action that runs once the sprite is on a layer. Health and counters stay untouched.
        runAction(eng::RemoveSelf::create());
        return;
    }
    gSoundCreat("addhp_", 0);
    g_GameRoleHP = 1.0f;
    runAction(eng::Sequence::createWith(eng::ScaleTo::create(0.5f, 0), eng::RemoveSelf::create()));
    g_GameHpPack -= 1;
    addSaturating(g_CJ_HpPack, 1);
}

void EffectSprite::initParatroopers() {
    // Moves five enemies from GameSumNpc to GameSceneNpc while the box falls: 20 and 3 become 15
    // and 8. landParatroopers moves the same five back before it creates soldiers, so both places
    // must use the same constant.
    GameSceneNpc += kParatroopers;
    GameSumNpc -= kParatroopers;
    const float landingY = static_cast<float>(static_cast<int>(getRandFloat(130, 180)));
    runAction(
        eng::Sequence::createWith(eng::MoveTo::create(0.2f, eng::Vec2(getPositionX(), landingY)),
                                  eng::CallFunc::create(this, &EffectSprite::animateOver)));
}

void EffectSprite::initCombo() {
    g_GameCaromSleep = 0;
    addSaturating(g_GameCarom, 1);
    // Combos 1 to 5 play sounds 0 to 4; longer ones add no further sound.
    if (g_GameCarom >= 1 && g_GameCarom <= 5) {
        gSoundCreat("hit_", g_GameCarom - 1);
    }
    if (g_GameCarom > 0 && g_GameCarom % kComboBonusEvery == 0) {
        // Must be set before the banner is created, because initGiftBanner reads it for its text
        // during creation.
        g_tsMoney = kComboBonus;
        addSaturating(g_GameMoney, kComboBonus);
        // The banner goes on the battle layer, centred on the screen; as a child of this small
        // picture its design position (400, 240) would lie off the screen.
        if (GameLayer* layer = battleLayer()) {
            if (EffectSprite* banner = creatEffectSprite(30, eng::Vec2(400, 240), 1.0f)) {
                layer->addChild(banner, kOverFieldZ);
            }
        }
    }
    if (UILayer* ui = hud(); ui != nullptr && ui->comboLabel != nullptr) {
        eng::Node* label = ui->comboLabel;
        // The label is reused for each combo. The fade of the previous one may still be running or
        // may have left it transparent, so it is stopped and the opacity restored before the new
        // sequence starts.
        label->stopAllActions();
        label->setVisible(true);
        label->setOpacity(255);
        label->setScale(3);
        label->runAction(eng::Sequence::createWith(eng::ScaleTo::create(0.07f, 1),
                                                   eng::DelayTime::create(0.7f),
                                                   eng::FadeOut::create(0.5f)));
    }
    setScale(3);
    setOpacity(0);
    // Removed once faded (each weak-spot kill makes one).
    runAction(eng::Sequence::createWith(eng::FadeIn::create(0.1f), eng::ScaleTo::create(0.07f, 1),
                                        eng::DelayTime::create(0.7f), eng::FadeOut::create(0.5f),
                                        eng::RemoveSelf::create()));
}

void EffectSprite::initCoinReward() {
    if (eng::Sprite* coin = spriteOfFrame("ui_god_0.png")) {
        coin->setPosition(eng::Vec2(0, 18));
        coin->runAction(eng::FadeOut::create(1));
        addChild(coin);
    }
    // The caller passes tenths of the reward: 25 pays 250 coins and shows "+250". The coins are
    // added here, before the label begins to fade.
    value *= 10;
    addSaturating(g_GameMoney, value);
    if (eng::LabelBMFont* label =
            eng::LabelBMFont::create(formatted("+%d", value), "futura-48.fnt")) {
        label->setAnchorPoint(eng::Vec2(0, 0));
        label->setPosition(eng::Vec2(20, 0));
        label->setScale(0.6f);
        label->runAction(eng::FadeOut::create(1));
        addChild(label, 10, kCoinLabelTag);
    }
    runAction(eng::Sequence::createWith(
        eng::Spawn::createWith(eng::MoveBy::create(1, eng::Vec2(0, 50)), eng::FadeOut::create(1)),
        eng::RemoveSelf::create()));
}

void EffectSprite::initGiftBanner() {
    setScaleX(0);
    if (eng::LabelBMFont* label =
            eng::LabelBMFont::create(formatted("%d", g_tsMoney), "futura-48.fnt")) {
        label->setAnchorPoint(eng::Vec2(0, 0));
        label->setPosition(eng::Vec2(295, 5));
        label->setScale(0.5f);
        addChild(label, 300, kGiftLabelTag);
    }
    runAction(eng::Sequence::createWith(eng::ScaleTo::create(0.3f, 1), eng::DelayTime::create(0.7f),
                                        eng::RemoveSelf::create()));
}

// ---- scheduled steps ----------------------------------------------------------------------

void EffectSprite::setKX(float dt) {
    (void)dt;
    GameLayer* layer = battleLayer();
    if (layer == nullptr) {
        return;
    }
    const eng::Vec2& p = getPosition();
    // The bomb starts 150 below the helicopter's present position, so successive drops form a
    // trail along its path. It joins the layer through addUnlisted, not addEnemy as the landed
    // soldiers do.
    if (Enemy* bomb = Enemy::createEnemy(301, eng::Vec2(p.x, p.y - 150), 1.0f, 0)) {
        layer->addUnlisted(bomb, kOverFieldZ);
    }
}

void EffectSprite::arBall(float dt) {
    (void)dt;
    // Each step moves the piece and takes 0.3 from its upward speed. Falling below value counts as
    // a bounce, and the five bounces restart it at speeds 4, 3, 2, 1 and 0. It then lies still for
    // 20 steps, about a third of a second, and is removed.
    if (bounces < kDebrisBounces) {
        setRotation(getRotation() + 10.0f * static_cast<float>(direction));
        setPosition(
            eng::Vec2(getPositionX() + vx * static_cast<float>(direction), getPositionY() + vy));
        vy -= 0.3f;
        if (getPositionY() < static_cast<float>(value)) {
            vy = static_cast<float>(4 - bounces);
            bounces += 1;
        }
        return;
    }
    restFrames += 1;
    if (restFrames >= kDebrisRestFrames) {
        unschedule(&EffectSprite::arBall);
        removeFromParentAndCleanup(true);
    }
}

void EffectSprite::addDJ(float dt) {
    (void)dt;
    runAction(eng::Sequence::createWith(eng::ScaleTo::create(0.5f, 0), eng::RemoveSelf::create()));
}

void EffectSprite::autoreDanKe(float dt) {
    (void)dt;
    setRotation(getRotation() + 16);
    // From the starting speed of 10 the casing rises for 12 steps, about 58 units in all, then
    // falls faster and faster until it is more than 30 below the lower edge.
    vy -= 0.8f;
    setPosition(eng::Vec2(getPositionX() + vx, getPositionY() + vy));
    if (getPositionY() < -30) {
        unschedule(&EffectSprite::autoreDanKe);
        removeFromParentAndCleanup(true);
    }
}

// ---- frame animations and their end -------------------------------------------------------

void EffectSprite::runAnimate(const char* prefix, int count, float delay) {
    eng::Animation* animation = eng::Animation::create();
    animation->setDelayPerUnit(delay);
    // Frame 0 is the picture shown now; the frames named 1 … count − 1 follow.
    if (eng::SpriteFrame first = displayFrame(); first.valid()) {
        animation->addSpriteFrame(first);
    }
    for (int i = 1; i < count; ++i) {
        animation->addSpriteFrame(
            frameNamed(formatted((std::string(prefix) + "%d.png").c_str(), i)));
    }
    runAction(eng::Sequence::createWith(eng::Animate::create(animation),
                                        eng::CallFunc::create(this, &EffectSprite::animateOver)));
}

void EffectSprite::animateOver() {
    removeFromParentAndCleanup(true);
    GameLayer* layer = battleLayer();
    switch (kind) {
    case 5:
        blockData = 0;
        if (layer != nullptr) {
            // The gun is looked up again at the end of the animation, so the load goes to the gun
            // in hand now, even if another one was held when the reload began.
            layer->getLoaded(gunInHand(layer));
        }
        break;
    case 25:
        landParatroopers(layer);
        break;
    case 6:
        if (layer != nullptr && g_nHelpID == 3) {
            layer->InCreatHelp(4, 60);
        }
        break;
    default:
        break;
    }
}

void EffectSprite::landParatroopers(GameLayer* layer) {
    // The reservation is returned before the layer is tested, so the counts are restored even when
    // no battle layer exists.
    GameSceneNpc -= kParatroopers;
    GameSumNpc += kParatroopers;
    if (layer == nullptr) {
        return;
    }
    const eng::Vec2 landing = getPosition();
    for (int i = 0; i < kParatroopers; ++i) {
        // Read again for each soldier, so none is created once no enemies are left to send. The
        // smoke is outside this test, and five puffs are requested however many soldiers land,
        // each at a random point of its own.
        if (GameSumNpc > 0) {
            const int soldierClass = layer->getRandNPC_ID();
            if (Enemy* soldier =
                    Enemy::createEnemy(soldierClass, randomPointAround(landing), 0.8f, 0)) {
                layer->addEnemy(soldier);
            }
        }
        if (EffectSprite* smoke = creatEffectSprite(26, randomPointAround(landing), 1.0f)) {
            layer->addChild(smoke, kOverFieldZ);
        }
    }
    // Called once after the loop, when the new soldiers are already on the layer.
    layer->zBuf();
    layer->EnemyZ();
}

// The battle layer: set-up, the per-frame step, touches, the tutorial's timing, victory and the
// enemy list. Firing is in GameLayerFiring.cpp, waves in GameLayerWaves.cpp.

#include "battle/GameLayer.h"

#include "app/CToastLayer.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/EffectSprite.h"
#include "battle/Enemy.h"
#include "battle/GunTables.h"
#include "battle/LevelTables.h"
#include "battle/UILayer.h"
#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteBatchNode.h"
#include "engine/SpriteFrameCache.h"
#include "engine/actions/Interval.h"
#include "spx/SPX_Sprite.h"

#include <algorithm>
#include <cstdio>

namespace {

// Set by the constructor and cleared by the destructor, so it is null when no battle exists.
// Callers such as the boss and soldier code test it before use.
GameLayer* g_shareScreenLayers = nullptr;

// Frames of combo pause after which the combo ends.
constexpr int kComboTimeout = 200;
// Frames between periodic spawns (the timer must pass this) and the most soldiers alive.
constexpr int kSpawnInterval = 50;
constexpr int kMostAliveForSpawns = 6;
// Highest point of the weapon sprite; it sits 100 px right of the touch.
constexpr float kWeaponTop = 155;
constexpr float kWeaponOffsetX = 100;

// Stories that close a level: (scene, level, story).
struct ClosingStory {
    int scene, level, story;
};
// Searched by gameSuccess. A level without an entry goes straight to the completion screen.
constexpr ClosingStory kClosingStories[] = {
    {0, 2, 3}, {0, 7, 6}, {1, 7, 9}, {2, 7, 12}, {3, 7, 15}, {4, 7, 18},
};

// Tutorial points of the steps that shoot for the player.
constexpr eng::Vec2 kHelpShotStep0(400, 250);
constexpr eng::Vec2 kHelpShotStep3(400, 210);

// The same row index is used for kLevelClasses and kLevelBehaviour, so both tables must keep the
// same level order.
int currentRow() {
    return levelRow(g_GameLevel, g_GameSmlLevel);
}

bool isTargetLevel() {
    return kLevelClasses[currentRow()].kind == kTargetLevel;
}

// The cast is unchecked: uiLayer must hold a UILayer or null, and callers test for null.
UILayer* hud() {
    return static_cast<UILayer*>(Singleton<Global>::instance()->uiLayer);
}

eng::Scene* battleScene() {
    return Singleton<Global>::instance()->gameScene;
}

// Adds to the scene and not to this layer, so pages and screens do not move with the shake that
// stepShake applies to the layer. A null node is ignored, which lets callers pass a factory's
// result directly.
void addToBattleScene(eng::Node* node, int z = 0) {
    if (node == nullptr) {
        return;
    }
    if (eng::Scene* scene = battleScene()) {
        scene->addChild(node, z);
    }
}

} // namespace

// ---- life cycle ----------------------------------------------------------------------------

GameLayer* GameLayer::creatGameLayer() {
    auto* layer = new GameLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    // The caller gets an autoreleased object and must add or retain it before the pool is drained.
    layer->autorelease();
    return layer;
}

GameLayer* GameLayer::shareScreenLayers() {
    return g_shareScreenLayers;
}

GameLayer::GameLayer() {
    // The layer registers itself before init runs, because the enemies and effects created there
    // may look it up.
    Singleton<Global>::instance()->gameLayer = this;
    g_shareScreenLayers = this;

    const int row = currentRow();
    g_GameRoleHP = 1.0f;
    blockData = 0;
    GameSumNpc = 0;
    GameSceneNpc = 0;
    g_GameScore = 0;
    GameLeiFire = 0;
    GameonDun = 0;
    g_GameCarom = 0;
    g_GameCaromSleep = 0;
    for (int32_t& spare : g_GunZD) {
        spare = kSpareRoundsAtStart;
    }
    g_GameNpcTem = kLevelBehaviour[row].count;
    // Only the first three levels of scene 0 give keys 0 to 2; scene 1 starts at 1 * 8 + 0 = 8 and
    // falls to the default. The steps set here are the first ones of each level's tutorial, in
    // line with the limits in InCreatHelp.
    switch (g_GameLevel * 8 + g_GameSmlLevel) {
    case 0:
        g_nHelpID = 0;
        break;
    case 1:
        g_nHelpID = 5;
        break;
    case 2:
        g_nHelpID = 7;
        break;
    default:
        break;
    }
    for (int g = 0; g < 9; ++g) {
        getLoaded(g);
    }
}

GameLayer::~GameLayer() {
    // The list's references and the children go first, while the shared pointers are still set, so
    // a child being destroyed can still find the layer.
    enemyList.clear();
    removeAllChildrenWithCleanup(true);
    Global* global = Singleton<Global>::instance();
    // Compared with this object because the next battle's layer may already have registered
    // itself; clearing blindly would wipe out its pointer.
    if (global->gameLayer == this) {
        global->gameLayer = nullptr;
    }
    if (g_shareScreenLayers == this) {
        g_shareScreenLayers = nullptr;
    }
}

bool GameLayer::init() {
    if (!eng::Layer::init()) {
        return false;
    }
    frameCache = eng::SpriteFrameCache::getInstance();
    // The frame lists must be loaded before the sprites below that are created by frame name.
    frameCache->addSpriteFramesWithFile("gameList.plist");
    frameCache->addSpriteFramesWithFile("gameTxList.plist");

    g_GameKxPack = 2;
    g_GameLeiPack = 5;
    dou_time = 0; // a shake left from the last battle ends with it
    // A target level gets a supply that does not run out in practice, since it is won by
    // g_GameNpcTem and not by using up the soldiers.
    GameSumNpc = isTargetLevel() ? 10000 : kLevelBehaviour[currentRow()].count;

    char name[32];
    // The clamp keeps the number within the five backgrounds 0 to 4 whatever the level variable
    // holds.
    std::snprintf(name, sizeof name, "level_bg_%d.jpg", std::clamp(g_GameLevel, 0, 4));
    if (eng::Sprite* background = eng::Sprite::create(name)) {
        background->setPosition(400, 240);
        addChild(background);
    }

    effectBatch = createBatchOrEmpty("gameTxList.png", 200);
    addChild(effectBatch, 1000);

    // The weapon is an Enemy object too, but it is added only as a child and not to enemyList, so
    // walks over the enemies do not touch it.
    weapon = Enemy::createEnemy(200, eng::Vec2(400, 100), 1.0f, 0);
    addChild(weapon, 1100);

    crosshair = eng::Sprite::createWithSpriteFrameName("gun_hit_zx.png");
    // An empty sprite stands in when the frame is missing, because crosshair is used without a
    // null test from here on. The flash and the shield below get the same treatment.
    if (crosshair == nullptr) {
        crosshair = eng::Sprite::create();
    }
    crosshair->setPosition(400, 240);
    crosshair->setScale(0.5f);
    addChild(crosshair, 1000);
    aimPoint = eng::Vec2(400, 240);

    hitFlash = eng::Sprite::createWithSpriteFrameName("roleonhit.png");
    if (hitFlash == nullptr) {
        hitFlash = eng::Sprite::create();
    }
    hitFlash->setPosition(400, 240);
    hitFlash->setOpacity(0);
    addChild(hitFlash, 1000);

    shield = EffectSprite::creatEffectSprite(14, eng::Vec2(400, 0), 1.0f);
    if (shield == nullptr) {
        shield = eng::Sprite::create();
    }
    addChild(shield, 1500);

    createEnemSum();

    if (isTargetLevel()) {
        addToBattleScene(EffectSprite::creatEffectSprite(31, eng::Vec2(1600, 300), 1.0f), 1000);
    }

    setTouchEnabled(true);
    scheduleUpdate();
    setKeypadEnabled(true);
    return true;
}

// ---- the per-frame step --------------------------------------------------------------------

void GameLayer::update(float /*dt*/) {
    stepCombo();
    stepShake();
    // One launch sets this to 90, so missiles and thrown bombs are held back for the next 90
    // updates.
    g_DaoDanCreat = std::max(0, g_DaoDanCreat - 1);
    stepBossEntrance();
    stepTargetLevel();
    stepHelp();
    stepSpawning();
    stepShield();
    stepHitFlash();
    stepCharge();
    stepFiring();
}

// The pause counter grows while a combo is running. On the update that takes it to 201, both it
// and the combo return to zero.
void GameLayer::stepCombo() {
    if (g_GameCarom > 0) {
        g_GameCaromSleep += 1;
        if (g_GameCaromSleep > kComboTimeout) {
            g_GameCarom = 0;
            g_GameCaromSleep = 0;
        }
    }
}

void GameLayer::stepShake() {
    dou_time = std::max(0, dou_time - 1);
    if (dou_time < 1) {
        setPosition(0, 0);
    } else {
        // The offset is taken from the origin and not added to the current position, so the layer
        // cannot drift and returns to (0, 0) when the count ends.
        setPosition(getRandFloat(-5, 5), getRandFloat(-5, 5));
    }
}

void GameLayer::stepBossEntrance() {
    // Here -1 is a signal and not a count: it asks for the boss. Setting it to 0 straight after
    // makes sure the boss is created once.
    if (GameSumNpc == -1) {
        createLevelBoss();
        GameSumNpc = 0;
    }
}

void GameLayer::stepTargetLevel() {
    // gameSuccess pauses this layer, so a won target level ends here once.
    if (isTargetLevel() && g_GameNpcTem < 1) {
        gameSuccess();
    }
}

void GameLayer::stepHelp() {
    if (!helpPending) {
        return;
    }
    // A delay of 3 opens the page on the third update; 0 and 1 both open it on the next one. The
    // pending flag is cleared before the page is created, so a new step can be requested from then
    // on.
    helpDelay -= 1;
    if (helpDelay < 1) {
        helpPending = 0;
        helpDelay = 0;
        addToBattleScene(createInBattleHelp(g_nHelpID));
    }
}

void GameLayer::stepSpawning() {
    // The timer moves only while spawning is on and at most six soldiers are alive, and it fires
    // on its 51st step. With seven or more the flag goes off, and it takes a later death, in
    // soldierFinalDeath, to set it again.
    if (GameSceneNpc <= kMostAliveForSpawns && spawning) {
        spawnTimer += 1;
        if (spawnTimer > kSpawnInterval) {
            createLevelEnem();
            spawnTimer = 0;
        }
    }
    if (GameSceneNpc > kMostAliveForSpawns) {
        spawning = 0;
    }
}

void GameLayer::stepShield() {
    if (GameonDun != 1) {
        return;
    }
    // With the shield up, the shake count falls here as well as in stepShake, so a hit on the
    // shield shakes for about half as long.
    dou_time = std::max(0, dou_time - 1);
    auto showFrame = [this](const char* frame) {
        if (const eng::SpriteFrame* f = frameCache->findSpriteFrame(frame)) {
            shield->setDisplayFrame(*f);
        }
    };
    if (dou_time < 1) {
        shield->setPosition(400, 390);
        showFrame("game_dun_0.png");
    } else {
        // This jitter adds to the current position, so the shield wanders during a shake; the
        // other branch puts it back at (400, 390).
        shield->setPosition(shield->getPosition() +
                            eng::Vec2(getRandFloat(-5, 5), getRandFloat(-5, 5)));
        showFrame("game_dun_1.png");
    }
}

void GameLayer::stepHitFlash() {
    // An opacity of exactly 100 is the signal to fade. init leaves it at 0, so nothing starts
    // until other code raises it.
    if (hitFlash->getOpacity() == 100) {
        hitFlash->runAction(eng::FadeOut::create(0.7f));
    }
}

void GameLayer::stepCharge() {
    const int mode = fireModeOf(currentGun);
    // Only modes 1 to 3 build up charge, by one per update and up to 100. setTouchDown wants more
    // than 10, so such a gun is ready 11 updates after its charge was at zero.
    if (currentGun < 9 && mode >= 1 && mode <= 3) {
        charge = std::min(100, charge + 1);
    }
}

// ---- touches -------------------------------------------------------------------------------

void GameLayer::touchesBegan(const eng::TouchSet& touches) {
    if (!touches.empty()) {
        releaseAfterStep_ = false; // a finger is down again
        setTouchDown(touches.front()->getLocation());
    }
}

void GameLayer::touchesMoved(const eng::TouchSet& touches) {
    if (touches.empty() || GameonDun == 1) {
        return;
    }
    const eng::Vec2 p = touches.front()->getLocation();
    crosshair->setPosition(p);
    aimPoint = p;
    placeWeapon(p);
}

void GameLayer::touchesEnded(const eng::TouchSet& /*touches*/) {
    // A quick tap can begin and end between two updates. Dropping the trigger at once would lose
    // the shot, so the release is only noted until the trigger has been stepped.
    if (firing && triggerUnstepped_) {
        releaseAfterStep_ = true;
    } else {
        firing = 0;
    }
}

void GameLayer::touchesCancelled(const eng::TouchSet& /*touches*/) {
    // A cancelled touch lets go at once, even if no step has handled the trigger yet.
    firing = 0;
    releaseAfterStep_ = false;
}

void GameLayer::placeWeapon(const eng::Vec2& p) {
    if (weapon != nullptr && weapon->sprite != nullptr) {
        // A touch at (300, 240) puts the weapon at (400, 155): moved right by the offset and held
        // at its highest point.
        weapon->sprite->setPosition(p.x + kWeaponOffsetX, std::min(p.y, kWeaponTop));
    }
}

void GameLayer::setTouchDown(const eng::Vec2& p) {
    // A tap beside the open gun list closes it and resumes the battle, and then goes on below as
    // an ordinary tap.
    if (UILayer* ui = hud(); ui != nullptr && ui->isGunListOpen()) {
        resumeGameLayer();
        eng::Director::getInstance()->resume();
        ui->closeGunList();
    }
    if (GameonDun == 1) {
        return;
    }
    crosshair->setPosition(p);
    // With grenades armed the tap throws one and returns, so neither the trigger nor the weapon's
    // position changes. The stock is lowered in Enemy::initGrenade, not here.
    if (GameLeiFire == 1 && g_GameLeiPack > 0) {
        addEnemy(Enemy::createEnemy(300, p, 1.0f, 0), 1000);
        if (weapon->sprite != nullptr) {
            // Each gun has two neighbouring actions: 2 * gun is set when it is taken up, 2 * gun +
            // 1 when it acts. Gun 3 uses 6 and 7.
            weapon->sprite->SetAction(2 * currentGun + 1);
            weapon->sprite->setOnlyPlay();
        }
        return;
    }
    // With grenades armed and none left there is no gun to fire until they are disarmed.
    if (currentGun < 9 && !firing) {
        const int mode = kGunTable[currentGun].fireMode;
        // An automatic gun can start at any time, while the others need more than 10 charge. A tap
        // that comes too early still moves the crosshair and the weapon but leaves aimPoint alone.
        if (mode == kFireAuto || charge > 10) {
            aimPoint = p;
            firing = 1;
            fireCooldown = 0;
            // Tells touchesEnded that this trigger has not been stepped yet.
            triggerUnstepped_ = true;
        }
    }
    placeWeapon(p);
}

// ---- victory, defeat, back key -------------------------------------------------------------

void GameLayer::gameSuccess() {
    // Two deaths in one frame, or a death after the player fell, end nothing more.
    if (battleEnded_) {
        return;
    }
    battleEnded_ = true;
    pauseGameLayer();
    for (const ClosingStory& s : kClosingStories) {
        if (s.scene == g_GameLevel && s.level == g_GameSmlLevel) {
            JuQing_type = s.story;
            addToBattleScene(createStoryLayer());
            return;
        }
    }
    addToBattleScene(createLevelCompleteScreen());
}

void GameLayer::gameOver() {
    // Victory and defeat share one flag, so whichever comes first decides the battle and the other
    // does nothing.
    if (battleEnded_) {
        return;
    }
    battleEnded_ = true;
    pauseGameLayer();
    addToBattleScene(createGameOverScreen());
}

void GameLayer::keyBackClicked() {
    if (CanvasIndex != 20) {
        return;
    }
    addToBattleScene(createPauseScreen(), 2000);
    QuitGame(0);
}

void GameLayer::keyMenuClicked() {}

// ---- tutorial ------------------------------------------------------------------------------

void GameLayer::InCreatHelp(int step, int delay) {
    // Help exists only in scene 0, and one waiting page blocks another, so a second request cannot
    // replace the step or restart the delay.
    if (g_GameLevel != 0 || helpPending) {
        return;
    }
    // These limits are exclusive: the first level takes steps below 5, the second below 8 and the
    // third below 10. Step 5 is thus refused in the first level and accepted in the second. The
    // range test on the level must come before the array is read.
    const int lastStep[3] = {5, 8, 10};
    if (g_GameSmlLevel < 0 || g_GameSmlLevel > 2 || step >= lastStep[g_GameSmlLevel]) {
        return;
    }
    helpPending = 1;
    helpDelay = delay;
    g_nHelpID = step;
}

// The gun that the fifth level's tutorial pages offer.
constexpr int kFifthLevelGiftGun = 5;

// Carries out what the closed page has just explained, by calling the same handlers as the
// buttons, with no sender. The step comes from g_nHelpID, so that must still hold the closed
// page's number.
void GameLayer::InEndHelp() {
    UILayer* ui = hud();
    switch (g_nHelpID) {
    case 0:
        tapForThePlayer(kHelpShotStep0);
        break;
    case 3:
        tapForThePlayer(kHelpShotStep3);
        break;
    case 1:
        if (ui)
            ui->onBlock(nullptr);
        break;
    case 2:
        // The item is given before its button is pressed, so the lesson works even if the player's
        // stock was empty. Steps 5 and 7 do the same.
        addSaturating(g_GameLeiPack, 1);
        if (ui)
            ui->onLei(nullptr);
        addToBattleScene(createInBattleHelp(3));
        break;
    case 4:
        if (ui)
            ui->onOpenUIGun(nullptr);
        break;
    case 5:
        addSaturating(g_GameHpPack, 1);
        if (ui)
            ui->onAddHp(nullptr);
        break;
    case 6:
        if (ui)
            ui->onDun(nullptr);
        break;
    case 7:
        addSaturating(g_GameKxPack, 1);
        if (ui)
            ui->onKX(nullptr);
        break;
    case 8:
        if (ui)
            ui->onOpenUIGun(nullptr);
        // The next page is opened directly, without the delay that InCreatHelp would add.
        addToBattleScene(createInBattleHelp(9));
        break;
    case 9:
        currentGun = kSuperGun;
        if (weapon->sprite != nullptr) {
            weapon->sprite->SetAction(2 * kSuperGun);
        }
        if (ui) {
            ui->closeGunList();
            ui->showGunIcon(kSuperGun);
        }
        break;
    case 11:
        if (Game_Qiang_Type_Level[kFifthLevelGiftGun].locked == 0) {
            // Already owned (bought in the armory): take it as a tap in the list would, and
            // never ask coins for it again.
            resumeGameLayer();
            currentGun = kFifthLevelGiftGun;
            if (weapon->sprite != nullptr) {
                weapon->sprite->SetAction(2 * kFifthLevelGiftGun);
            }
            if (ui) {
                ui->closeGunList();
                ui->showGunIcon(kFifthLevelGiftGun);
            }
            break;
        }
        if (eng::Scene* scene = battleScene()) {
            creatToast(scene, "Cost 50000 coins to buy this weapon?", kFifthLevelGiftGun);
        }
        g_bIsUiBuyWq = 1;
        break;
    default:
        break;
    }
}

void GameLayer::tapForThePlayer(const eng::Vec2& p) {
    // The page took the player's touch, so no touch end reaches this layer: a trigger left held
    // would swallow the player's next tap, or empty an automatic gun's magazine by itself.
    const bool wasFiring = firing;
    setTouchDown(p);
    // Fires a single cycle and lets go, but only if this tap pulled the trigger; one that was
    // already held stays held.
    if (firing && !wasFiring) {
        fireCycle();
        firing = 0;
    }
}

// ---- depth ---------------------------------------------------------------------------------

void GameLayer::zBuf() {
    for (const eng::Ref<Enemy>& e : enemyList) {
        // Only direct children can be reordered, and a removed enemy may still be in the list
        // while a walk is going on. At y 100 the depth is 380, in front of an enemy at y 300 with
        // 180.
        if (e->getParent() == this) {
            reorderChild(e.get(), static_cast<int>(480 - e->getSpritePosition().y));
        }
    }
}

void GameLayer::EnemyZ() {
    // Pairwise exchange as designed: for i < j, swap when (int)y(j) < (int)y(i).
    const std::size_t n = enemyList.size();
    // Leaves the list in ascending y, so the enemy lowest on the screen comes first: 210, 90, 150
    // becomes 90, 210, 150 and then 90, 150, 210. Heights that are equal once their fractions are
    // dropped are not exchanged.
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = i + 1; j < n; ++j) {
            const int yi = static_cast<int>(enemyList[i]->getSpritePosition().y);
            const int yj = static_cast<int>(enemyList[j]->getSpritePosition().y);
            if (yj < yi) {
                std::swap(enemyList[i], enemyList[j]);
            }
        }
    }
}

// ---- the enemy list ------------------------------------------------------------------------

void GameLayer::addEnemy(Enemy* enemy, int z) {
    if (enemy == nullptr) {
        return;
    }
    // An enemy that already has a parent is only listed and keeps its place in the node tree.
    if (enemy->getParent() == nullptr) {
        if (z == kDefaultZ) {
            addChild(enemy);
        } else {
            addChild(enemy, z);
        }
    }
    // The list holds its own reference to the enemy. Growing it may move its elements, so a walk
    // during which enemies can be added must not keep iterators.
    enemyList.emplace_back(enemy);
}

// For objects that should be drawn but not be found through enemyList, such as thrown bombs. There
// is no parent test here, so the object must not have one yet.
void GameLayer::addUnlisted(Enemy* enemy, int z) {
    if (enemy != nullptr) {
        addChild(enemy, z);
    }
}

void GameLayer::removeEnemy(Enemy* enemy) {
    if (enemy == nullptr) {
        return;
    }
    // The caller is often the enemy's own update: keep it alive to the end of the frame.
    enemy->retain();
    enemy->autorelease();
    if (enemy->getParent() != nullptr) {
        enemy->removeFromParentAndCleanup(true);
    }
    // During a walk the entry stays in the list so that positions do not shift under the loop;
    // only the node leaves the tree. The plain pointer remains valid because the list still holds
    // its reference.
    if (listWalks_ > 0) {
        pendingRemovals_.push_back(enemy);
        return;
    }
    std::erase_if(enemyList, [enemy](const eng::Ref<Enemy>& e) { return e.get() == enemy; });
}

void GameLayer::endListWalk() {
    // Walks may be nested, and only the end of the outermost one removes the waiting entries. Each
    // raised count needs exactly one call here, or removals would wait for good.
    if (--listWalks_ == 0) {
        flushRemovals();
    }
}

void GameLayer::flushRemovals() {
    if (pendingRemovals_.empty()) {
        return;
    }
    std::vector<Enemy*> gone;
    // The waiting list is emptied before anything is erased, so a removal requested while enemies
    // are being released goes into a fresh list and not into the one being searched. The pointers
    // in gone are only compared, not followed.
    gone.swap(pendingRemovals_);
    std::erase_if(enemyList, [&gone](const eng::Ref<Enemy>& e) {
        return std::find(gone.begin(), gone.end(), e.get()) != gone.end();
    });
}

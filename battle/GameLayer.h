#pragma once
// The battle layer: background, enemies, the player's weapon, the crosshair and the battle's
// effects, and the battle's per-frame loop (spawning, firing, combo, screen shake, tutorial
// timing, victory). Created by GameScene; stores itself in `Global::gameLayer` (cleared by its
// destructor). Resets the battle globals of app/GameData.h when constructed.

#include "engine/Geometry.h"
#include "engine/Layer.h"
#include "engine/Object.h"

#include <vector>

class Enemy;

namespace eng {
class Object;
class Sprite;
class SpriteBatchNode;
class SpriteFrameCache;
} // namespace eng

class GameLayer : public eng::Layer {
public:
    /// The enemy list: every enemy, boss, cover object, pick-up and grenade alive, retained.
    using EnemyList = std::vector<eng::Ref<Enemy>>;

    /// A new battle layer of level (`g_GameLevel`, `g_GameSmlLevel`) (autoreleased); null if
    /// its set-up fails.
    static GameLayer* creatGameLayer();
    /// The battle layer constructed last and still alive, or null.
    static GameLayer* shareScreenLayers();

    GameLayer();
    /// Releases the enemy list, removes every child, clears its Global slot.
    ~GameLayer() override;
    bool init() override;

    /// Ends the battle with victory: a closing story on the levels that have one, otherwise
    /// the level-complete screen; the battle is paused.
    virtual void gameSuccess();
    /// Pauses the battle and adds the game-over screen.
    virtual void gameOver();
    /// Back key: only while `CanvasIndex` is 20, adds the pause screen and asks the host.
    void keyBackClicked() override;
    /// Enter key: nothing.
    void keyMenuClicked() override;

    // --- weapons (GameLayerFiring.cpp) ---------------------------------------------------
    /// One shot or pellet of the current gun at p: damages the first hit zone it falls in.
    virtual void gunFire(const eng::Vec2& p);
    /// Refills the magazine of `gun` from its spare rounds (gun 8 and an empty reserve refill
    /// for free).
    virtual void getLoaded(int gun);
    /// Magazine capacity of `gun`: the gun table's plus the record's bonus.
    virtual int getDanJiaSum(int gun);
    /// Starts a reload of the current gun (the reload effect) unless one runs, grenades are
    /// armed or the magazine is full. `sender` is unused.
    virtual void creatBlock(eng::Object* sender = nullptr);

    // --- waves (GameLayerWaves.cpp) ------------------------------------------------------
    /// The boss of a boss level, then its story.
    virtual void createLevelBoss(eng::Object* sender = nullptr);
    /// A soldier class 1 … 4 for the current level.
    virtual int getRandNPC_ID();
    /// One periodic spawn (when soldiers are still to be sent).
    virtual void createLevelEnem(eng::Object* sender = nullptr);
    /// The opening wave: four cover objects and up to five soldiers.
    virtual void createEnemSum(eng::Object* sender = nullptr);

    // --- depth ----------------------------------------------------------------------------
    /// Sets every listed enemy's z order to (int)(480 − y of its sprite).
    virtual void zBuf();
    /// Orders the enemy list by sprite y, ascending (nearest first), keeping ties in order.
    virtual void EnemyZ();

    // --- tutorial -------------------------------------------------------------------------
    /// Performs the action that ends tutorial step `g_nHelpID` (called when its page closes).
    virtual void InEndHelp();
    /// Asks for tutorial page `step` after `delay` frames (only on the guided levels).
    virtual void InCreatHelp(int step, int delay);
    /// Touch-began logic: closes an open gun list, aims, throws a grenade or starts firing.
    virtual void setTouchDown(const eng::Vec2& p);

    // --- the enemy list -------------------------------------------------------------------
    /// The enemy list, nearest first after EnemyZ. Do not keep the reference; objects that
    /// leave during a walk (removeEnemy) stay listed, inert, until the walk ends.
    const EnemyList& getArrayForEnemy() const { return enemyList; }
    /// Adds `enemy` to the list (retained) and, when it has no parent yet, to this layer at
    /// `z` (or the default z when z is kDefaultZ).
    void addEnemy(Enemy* enemy, int z = kDefaultZ);
    /// Adds `enemy` to this layer at z without listing it (bombs of kind 304).
    void addUnlisted(Enemy* enemy, int z);
    /// Takes `enemy` out of the list and off this layer (deferred while the list is walked).
    void removeEnemy(Enemy* enemy);
    /// Marks a walk of the list: removals wait until the outermost walk ends.
    void beginListWalk() { ++listWalks_; }
    void endListWalk();
    static constexpr int kDefaultZ = -100000;
    /// True once gameSuccess or gameOver has ended this battle (the first one wins).
    bool isBattleEnded() const { return battleEnded_; }

    /// Per-frame step of the battle.
    void update(float dt) override;

    // Multi-touch; only the first touch of a set is used.
    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;
    void touchesEnded(const eng::TouchSet& touches) override;
    void touchesCancelled(const eng::TouchSet& touches) override;

    // --- fields, in the order of the design -------------------------------------------------
    int loadedRounds[9] = {}; ///< rounds in the magazine of each gun 0 … 8
    int currentGun = 0;       ///< 0 … 8 a gun, 9 grenades armed
    int charge = 0;           ///< frames since the last shot (fire modes 1 … 3), ≤ 100
    int fireCooldown = 0;     ///< frame counter of the firing cycle
    int savedGun = 0;         ///< gun to return to when grenades run out (set by the HUD)
    int spawnTimer = 0;       ///< frames since the last periodic spawn
    uint8_t hitSomething = 0; ///< the last shot hit an enemy
    uint8_t firing = 0;       ///< the trigger is held
    uint8_t canHit = 0;       ///< the shot in progress has not hit yet
    uint8_t spawning = 0;     ///< periodic spawning is active
    uint8_t helpPending = 0;  ///< a tutorial pop-up waits for its delay
    int helpDelay = 0;        ///< frames left before the pending pop-up opens
    eng::SpriteFrameCache* frameCache = nullptr; ///< the shared cache, battle atlases loaded
    eng::SpriteBatchNode* effectBatch = nullptr; ///< "gameTxList.png" batch (z 1000): hit and
                                                 ///< muzzle effects; owned by this layer
    EnemyList enemyList;                         ///< see getArrayForEnemy
    eng::Sprite* crosshair = nullptr;            ///< "gun_hit_zx.png"; owned by this layer
    eng::Vec2 aimPoint;                          ///< where the next shot lands
    eng::Sprite* hitFlash = nullptr; ///< full-screen "roleonhit.png", opacity 100 when hit
    Enemy* weapon = nullptr;         ///< the player's weapon (kind 200); owned by this layer
    eng::Sprite* shield = nullptr;   ///< the shield effect (kind 14); owned by this layer

private:
    void stepCombo();
    void stepShake();
    void stepBossEntrance();
    void stepTargetLevel();
    void stepHelp();
    void stepSpawning();
    void stepShield();
    void stepHitFlash();
    void stepCharge();
    void stepFiring();
    void fireCycle();
    void showIdleWhenDone();
    void fireOnce();
    void addSoldier(int kind, const eng::Vec2& p);
    void flushRemovals();
    void placeWeapon(const eng::Vec2& p);
    void tapForThePlayer(const eng::Vec2& p);

    bool battleEnded_ = false;
    // A press that ends before the firing step has seen it is a tap: the trigger stays pulled
    // for that one step, so the tap fires once by the gun's rules instead of being lost.
    bool triggerUnstepped_ = false;
    bool releaseAfterStep_ = false;
    int listWalks_ = 0;
    std::vector<Enemy*> pendingRemovals_;
};

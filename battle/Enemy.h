#pragma once
// Every moving or destructible thing of a battle except the effects: soldiers (kinds 1 … 4),
// bosses (11 … 15), cover objects (100), the player's weapon (200), grenades (300), air-support
// bombs (301), missiles (302, 303) and bombs (304). The kind selects the set-up and the
// per-frame behaviour. The node stays at the origin; its SPX sprite child carries the
// position. Soldiers count themselves in `GameSceneNpc`/`GameSumNpc` (app/GameData.h).

#include "engine/Geometry.h"
#include "engine/Node.h"

class SPX_Sprite;

namespace eng {
class Node;
class Sprite;
class SpriteBatchNode;
} // namespace eng

/// True when the rectangle (x, y, w, h) contains p (edges included).
bool isCRece(int x, int y, int w, int h, const eng::Vec2& p);

class Enemy : public eng::Node {
public:
    /// A new object of `kind` at p (autoreleased); `variant` is a cover object's SPX action.
    /// The caller adds it to the battle layer (GameLayer::addEnemy for what can be shot or is
    /// counted). A missing sprite file is logged once and the object goes on without a sprite.
    static Enemy* createEnemy(int kind, const eng::Vec2& p, float scale, int variant);
    /// The initialisation by kind; always true.
    bool EnemyInit(int kind, const eng::Vec2& p, float scale, int variant);

    Enemy();
    ~Enemy() override;

    /// End of a projectile's flight: area damage or damage to the player, then an explosion.
    virtual void animateOver();
    /// True when this object's collide rectangle k touches zone 0 … 3 of any cover object.
    virtual bool getNPC_DJ_isHit(int k);
    /// Area damage of this object's collide rectangle k: 50 per overlapping zone 0 … 3 of
    /// every soldier, boss and destructible cover object in the enemy list.
    virtual void getHitBall(int k);
    /// Per-frame behaviour of a cover object.
    virtual void djAI();
    /// Per-frame behaviours of the bosses: 11, 12, 15 / 13 (helicopter) / 14.
    virtual void boss1AI();
    virtual void boss3AI();
    virtual void boss4AI();
    /// Per-frame behaviour of a soldier.
    virtual void enemyAI();
    /// The helicopter's engine sound (every 4.3 s).
    virtual void boss3Sod(float dt);
    /// Rolls the item drop of a killed soldier.
    virtual void creatDJRand();
    /// One attack of an enemy of `kind` on the player.
    virtual void npcHitRole(int kind);
    /// True when the k-th collide rectangle of the current frame (truncated to ints) holds p.
    virtual bool isHit(int k, const eng::Vec2& p);
    /// True when the rectangles intersect.
    virtual bool isHitRect(const eng::Rect& a, const eng::Rect& b);

    /// The per-frame callback: dispatches by kind.
    void update(float dt) override;

    /// Collide rectangle k of the current frame in the battle layer's space, (0, 0, 0, 0)
    /// without a sprite or such a rectangle.
    eng::Rect getZone(int k) const;
    /// The sprite's position ((0, 0) without a sprite).
    eng::Vec2 getSpritePosition() const;
    /// True for the bosses, 11 … 15.
    bool isBoss() const { return kind >= 11 && kind <= 15; }

    // --- fields, in the order of the design (all zero after construction) ---------------------
    SPX_Sprite* sprite = nullptr;                 ///< the animation "npc<kind>.sprite"; a child
    eng::SpriteBatchNode* barBatch = nullptr;     ///< soldiers: "npc_hpp_top.png" (a child)
    eng::SpriteBatchNode* bossBarBatch = nullptr; ///< bosses: "boss_hp_up.png" (on the HUD)
    eng::Sprite* barFill = nullptr;               ///< soldiers: visible part of the health bar
    eng::Sprite* bossBarFill = nullptr;           ///< bosses: visible part of the boss bar
    int state = 0;                                ///< behaviour state
    float hp = 0;                                 ///< health
    float maxHp = 0;                              ///< health at creation
    int kind = 0;                                 ///< see the file comment
    int timer = 0;                                ///< frames left in the current state
    int speed = 0;                                ///< pixels per frame when walking, 1 or 2
    int deathFrames = 0;                          ///< frames since the death animation ended
    int roll = 0;                                 ///< last decision roll, 0 … 100
    float scale = 0;                              ///< the creation scale
    int turnCount = 0;                            ///< parity: even walks right, odd left
    eng::Node* trail = nullptr;                   ///< motion-streak node of a thrown projectile

private:
    void initCover(const eng::Vec2& p, int variant);
    void initWeapon(const eng::Vec2& p);
    void initGrenade(const eng::Vec2& p);
    void initAirBomb(const eng::Vec2& p);
    void initMissile(const eng::Vec2& p);
    void initBomb(const eng::Vec2& p);
    void initBoss(const eng::Vec2& p);
    void initSoldier(const eng::Vec2& p);
    void addBossBar();
    void addSoldierBar();
    void addTrail(const eng::Vec2& start, const eng::Vec2& c1, const eng::Vec2& c2,
                  const eng::Vec2& end);
    void missileStep();
    void soldierDies();
    void soldierDecides();
    void soldierStateEnds();
    void soldierActs();
    void soldierAttacks();
    void soldierWalks();
    void soldierFinalDeath();
    void bossBarRefresh();
    void bossDeathStart(int dyingState);
    void bossDeathEnd();
    bool bossAttackGate();
    void bossMissile(int missileKind, int rectX, int rectY);
    void bossBomb();
    void setExtraDelay(unsigned ms);
    void leaveBattle();
    bool isBaozha() const;
    void setX(float x);
};

#pragma once
// Short-lived visuals of a battle — impacts, casings, blood, explosions, debris, coin
// pop-ups, banners — and the few that carry game logic (reload, first aid, air support,
// paratroopers, item pick-ups, the combo count). One class; the kind number selects the
// picture, the animation and the behaviour. The creator places the effect and adds it to a
// parent; the effect removes itself when it is done (kinds 0, 14, 23 and 28 stay).
//
// Reads and writes the battle globals of app/GameData.h and the battle layer found through
// `Global::gameLayer`; every creation ends with `g_saveData()`.

#include "engine/Geometry.h"
#include "engine/Sprite.h"

class GameLayer;

/// One effect. Kinds 0 … 33 (7, 8, 9, 16, 17, 18, 21 and 27 are never created by the game).
/// A picture frame missing from the sprite-frame cache is logged once by the cache; the
/// effect then runs its behaviour without a picture.
class EffectSprite : public eng::Sprite {
public:
    /// Prefer creatEffectSprite; public so that createAutoreleased<T>() can build it.
    /// Stores itself in `Global::effectSprite`.
    EffectSprite();
    /// Clears `Global::effectSprite` if it still points here.
    ~EffectSprite() override;

    /// A new effect (autoreleased) of `kind` showing the kind's picture at p; `Effectinit()`
    /// runs, then the scale is set (so it overrides a scale the kind sets). Null only when the
    /// sprite cannot be set up at all.
    static EffectSprite* creatEffectSprite(int kind, const eng::Vec2& p, float scale);
    /// The same with the creator's value stored before `Effectinit()` (ground height of debris
    /// and blood, soldier class + 1 of a coin pop-up).
    static EffectSprite* creatEffectSprite(int kind, const eng::Vec2& p, float scale, int value);
    /// The picture is the frame named by nameFormat formatted with variant; variant, value and
    /// scale are stored before `Effectinit()` (debris, items, blood on the ground).
    static EffectSprite* creatEffectSprite(int kind, const char* nameFormat, int variant,
                                           const eng::Vec2& p, float scale, int value);

    /// Sets the kind up: sounds, animations, actions, timers and its game logic.
    virtual void Effectinit();
    /// Air support (kind 13): drops one bomb below the plane; every 0.3 s.
    virtual void setKX(float dt);
    /// Debris (kind 10): one step of its bouncing flight; every 1/60 s.
    virtual void arBall(float dt);
    /// Item pick-up (kind 15): shrinks away 1.5 s after its creation.
    virtual void addDJ(float dt);
    /// Shell casing (kind 2): one step of its fall; every 1/60 s.
    virtual void autoreDanKe(float dt);
    /// Plays the frames "<prefix>1.png" … "<prefix><count−1>.png" once, delay seconds each
    /// (the creation picture is frame 0), then `animateOver()`.
    virtual void runAnimate(const char* prefix, int count, float delay);
    /// Removes the effect from its parent, then ends its kind: the reload refills the gun
    /// (5), the paratroopers land (25), an explosion may request a tutorial step (6).
    virtual void animateOver();

    float vx = 0;       ///< horizontal speed (debris, casings), pixels per frame
    float vy = 0;       ///< vertical speed, pixels per frame
    int kind = 0;       ///< effect kind
    int direction = 0;  ///< +1 or −1 (debris)
    int value = 0;      ///< creator's value: ground height, coin value …
    int bounces = 0;    ///< debris bounces so far
    int restFrames = 0; ///< debris frames after the last bounce
    int variant = 0;    ///< picture variant (items, debris, blood)

private:
    void initBloodHit();
    void initReload();
    void initDebris();
    void initSmoke();
    void initAirSupport();
    void initItem();
    void initFirstAid();
    void initParatroopers();
    void initCombo();
    void initCoinReward();
    void initGiftBanner();
    void landParatroopers(GameLayer* layer);
};

#pragma once
// The battle HUD: health and armour bars, coins, the current gun's ammunition, the combo and
// kill counters, the timed coin gift, and the buttons (gun list, reload, grenades, shield,
// air support, gift, pause). The battle scene creates it after the battle layer; the
// confirmation box replaces it whole after a gun is bought.
//
// Stores itself in `Global::uiLayer`; reaches the battle only through `Global::gameLayer`
// and `Global::gameScene`. Reads and writes the battle globals of app/GameData.h and the
// stored keys "FANGDANYI_SUO" and "g_IsNoInFive". Its per-frame step keeps running while the
// battle is paused (not while the director is paused). Its buttons take no touch while a
// confirmation box is open.

#include "engine/Layer.h"

#include <cstdint>
#include <vector>

namespace eng {
class LabelAtlas;
class Menu;
class MenuItem;
class MenuItemToggle;
class Node;
class Object;
class Sprite;
class SpriteBatchNode;
} // namespace eng

/// Entries of the coin-gift tables.
inline constexpr int kGiftTableSize = 1000;

/// Coins of gift i: 100, 600, 1500, 2200, then the sum of the three before; saturates at
/// INT32_MAX instead of wrapping (i outside 0 … 999 reads as the last entry).
int32_t giftAmount(int i);
/// Seconds to wait before gift i + 1 after gift i: 70, 150, 400, 620, then the same rule;
/// saturates so that the wait in frames (× 60) still fits an int32.
int32_t giftWait(int i);

/// The HUD. Non-owning pointers below point into its own scene graph.
class UILayer : public eng::Layer {
public:
    /// Prefer creatUILayer; public so that createAutoreleased<T>() can build it. Stores itself
    /// in `Global::uiLayer`.
    UILayer();
    /// Clears `Global::uiLayer` if it still points here.
    ~UILayer() override;

    /// A new HUD (autoreleased) for the caller to add to the battle scene; null on failure.
    static UILayer* creatUILayer();
    bool init() override;

    // Menu call-backs (the tutorial calls several with a null sender).
    /// Gun button: lowers the shield, or disarms grenades, or opens the gun list.
    virtual void onOpenUIGun(eng::Object* sender);
    /// End of the gun list's opening: pauses the battle.
    virtual void uiPauseGame(eng::Object* sender);
    /// Gift toggle: collects a ready gift.
    virtual void onTimeGet(eng::Object* sender);
    /// Pause button: opens the pause screen.
    virtual void onBack(eng::Object* sender);
    /// Screen-wide catcher of the open gun list: closes it unless a buy prompt is open.
    virtual void onExitGunBG(eng::Object* sender);
    /// First aid (tutorial only): effect 20 on the battle layer.
    virtual void onAddHp(eng::Object* sender);
    /// Air-support button.
    virtual void onKX(eng::Object* sender);
    /// Shield toggle: raises or lowers an owned shield, else offers it for coins.
    virtual void onDun(eng::Object* sender);
    /// Reload button.
    virtual void onBlock(eng::Object* sender);
    /// Grenade toggle: arms grenades.
    virtual void onLei(eng::Object* sender);
    /// Gun i of the list (the sender's tag is i): takes an owned gun, offers a locked one.
    virtual void onUiGun(eng::Object* sender);

    /// Shows the not-enough-coins pop-up on the battle scene.
    void createYvE_Font_TS();
    /// End of the pop-up's animation: removes the pop-up node.
    static void deleteYvE_Font_TS(eng::Node* popup);

    /// Moves to this HUD the nodes that others added to `old` (the boss bar, coin pop-ups),
    /// so that they outlive the HUD being replaced; the HUD's own elements stay.
    void takeOverAddedNodes(UILayer* old);

    /// True while the gun list is open (its panel's scale is not 0).
    bool isGunListOpen() const;
    /// Scales the gun list panel to 0 in 0.2 s (the caller resumes the battle).
    void closeGunList();
    /// Scales the gun list panel to 1 in 0.2 s without pausing (the tutorial's page 10).
    void openGunListPanel();
    /// The gun button's icon shows "ui_gun_%d.png" with gun.
    void showGunIcon(int gun);

    void update(float dt) override;
    void touchesBegan(const eng::TouchSet& touches) override;

    eng::MenuItem* gunButtons[9] = {};         ///< the list's buttons, index = gun
    eng::Menu* gunMenu = nullptr;              ///< menu of the nine gun buttons
    eng::Node* gunListPanel = nullptr;         ///< whole gun list; scale 0 closed, 1 open
    eng::Sprite* gunIcon = nullptr;            ///< icon of the current gun in the gun button
    eng::MenuItemToggle* leiToggle = nullptr;  ///< grenade toggle (0 off, 1 armed)
    eng::MenuItemToggle* dunToggle = nullptr;  ///< shield toggle (0 lowered, 1 raised); null on 1-1
    eng::MenuItemToggle* giftToggle = nullptr; ///< gift toggle (0 waiting, 1 ready)
    eng::Sprite* hpFill = nullptr;             ///< filled part of the health bar
    eng::Sprite* armourBg = nullptr;           ///< armour bar (hidden until armour exists)
    eng::Sprite* armourFill = nullptr;         ///< filled part of the armour bar
    eng::SpriteBatchNode* hpTextureHolder = nullptr; ///< batch of "ui_hp_top.png" (texture only)
    eng::LabelAtlas* comboLabel = nullptr;           ///< combo count
    eng::LabelAtlas* killLabel = nullptr;            ///< targets killed (target levels only)
    eng::Node* countdownNode = nullptr;              ///< the three countdown labels
    eng::MenuItem* kxButton = nullptr;               ///< air-support button
    bool pulsing = false;                            ///< the air-support button is pulsing

private:
    void buildBars();
    void buildButtons();
    void buildNumbers();
    void buildGunList();
    void buildTargetCounter();

    void stepFifthLevelGift();
    void stepKillCounter();
    void stepAirSupportPulse();
    void stepCombo();
    void stepGiftCountdown();
    void stepCounts();
    void stepHealth();
    void stepArmour();
    void showCountdown();

    void lowerShield();
    void raiseShield();
    void showGun(int gun);

    std::vector<eng::Node*> ownChildren_; // the HUD's own elements, recorded by init
};

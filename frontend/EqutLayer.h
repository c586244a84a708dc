#pragma once
// The armory, between level select and the battle: a carousel of guns 1 … 8 to buy, upgrade
// and look at, the ten pieces of the super gun, the offer of the day and the item tab (shield,
// body armour, first aid, magazine). Created by createArmoryScene (app/ScreenFactories.h).
//
// Reads and writes `g_GameMoney`, `Game_Qiang_Type_Level`, `NbQiang_sui`, `ChaoJiDanJia`,
// `DUNPAI_SUO`, `g_GameDunOpen`, `FANGDANYI_SUO`, `g_GameHpPack`, `g_GameDef`, `GameonDun`,
// `JuQing_type`; stores "qiang_type%d_level", "qiang_type%d_level_KQ", "CG_SAVE", "ZheKou",
// "year1"/"month1"/"day1" and the item keys. Every purchase is stored with the balance at once.

#include "engine/Geometry.h"
#include "engine/Layer.h"

class CFontNumber;

namespace eng {
class LabelAtlas;
class MenuItem;
class Object;
class Sprite;
} // namespace eng

/// The armory screen (screen id 10). Owns its nodes through the scene graph.
class EqutLayer : public eng::Layer {
public:
    /// What the screen shows now, as a player sees it (for tests and tools).
    struct View {
        int selectedGun = 0;  ///< 0 while the item tab is open, else 1 … 8
        int selectedItem = 0; ///< 0 in the gun view, else 2 … 5
        bool buyShown = false, upgradeShown = false;
        bool priceShown = false; ///< the single price label
        int price = 0;
        bool offerPricesShown = false; ///< the full and the discounted price
        int fullPrice = 0, currentPrice = 0;
        int gunBadgePercent = 0;     ///< the gun badge's price in percent, 0 when none shows
        int itemBadgePercent = 0;    ///< the same for the item badge
        bool gunOfferFrame[9] = {};  ///< index gun 1 … 8
        bool gunLock[9] = {};        ///< index gun 1 … 8
        bool itemOfferFrame[6] = {}; ///< index item 2 … 5
        bool itemLock[6] = {};       ///< index item 2 … 5
        int level = 0, magazine = 0; ///< of the selected gun
        bool levelShown = false;
        bool quantityShown = false;
        int quantity = 0;
        bool unlockShown = false; ///< the super gun's early-unlock button
        bool introShown = false;  ///< the super-gun introduction
        int piecesShown = 0;      ///< super-gun pieces shown as collected
        int balance = 0;          ///< the balance label's number (-1 without the label)
    };

    /// Prefer create(); public so that createAutoreleased<T>() can build it.
    EqutLayer() = default;
    ~EqutLayer() override;
    /// A new armory layer (autoreleased), or null when it cannot be built.
    static EqutLayer* create();
    bool init() override;

    /// Where the carousel frame of gun n (1 … 8) is now, in design space.
    eng::Vec2 framePosition(int n) const;
    /// Where the button of item i (2 … 5) is, in design space (its centre).
    eng::Vec2 itemButtonCentre(int item) const;
    /// The rectangle the button of item i (2 … 5) covers now, in design space.
    eng::Rect itemButtonBox(int item) const;
    View view() const;

    // Buttons (each plays sound effect 0 except GuanJieShao).
    void OnBack(eng::Object* sender);
    void GoGAME(eng::Object* sender);
    void OnGouMai(eng::Object* sender);
    void OnShengJi(eng::Object* sender);
    void TiQianJieSuo(eng::Object* sender);
    void GuanJieShao(eng::Object* sender);
    /// The item buttons: chooses item 2 … 5, or buys it when it is already chosen.
    void OnZhuangBei2(eng::Object* sender);
    void OnZhuangBei3(eng::Object* sender);
    void OnZhuangBei4(eng::Object* sender);
    void OnZhuangBei5(eng::Object* sender);

    /// Selects carousel gun n (1 … 8); on the selected, locked gun it buys it.
    void xuanqiang(int n);
    /// Back from the item tab to the gun view.
    void OnXuanQiang();
    /// Into the item tab.
    void OnZhuangBei();
    /// Buys the selected gun or item.
    void maimai();

    void update(float dt) override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;
    void keyBackClicked() override;

private:
    // Building, in the order of the screen.
    bool createBackgroundAndButtons();
    void loadGunLevels();
    void createAttributePanel();
    void createSuperGunArea();
    void createGunPictures();
    void createCarousel();
    void createLabels();
    void createArrowsAndBalance();
    void createIntroduction();
    void createItemTab();
    void createOfferBadgesAndPrices();

    // Carousel and bars.
    void moveCarouselTo(int n);
    void xuanqiang_shan(int n);
    void sj(int n);
    void xuanqiang_shuxing_update(float dt);
    void cutBars();
    void showArrowTowards(int gun);
    int frameAtFullSize() const;
    bool frameContains(int n, const eng::Vec2& p) const;
    void tapCarouselAt(const eng::Vec2& p, bool withArrows);

    // Buying.
    void buySelectedGun();
    void buySelectedItem();
    void applyItem(int item);
    void chooseItem(int item);
    int upgradeCost(int n) const;

    // Per-frame refresh.
    void refreshBalance();
    void refreshGunLocks();
    void refreshSuperGun();
    void refreshPieces();
    void refreshItemLocks();
    void refreshSelectedGun();
    void refreshSelectedItem();

    // The offer of the day.
    void DaZhe_update(float dt);
    void DaZhe_caozuo(int tier);
    void showOfferPrices(int price);
    void showPrice(int price, const eng::Vec2& at);
    int badgePercent(eng::Sprite* const* badges) const;
    bool isItemBought(int item) const;

    // Pop-ups.
    void create_Font_TS(int kind, int unused);
    void createYvE_Font_TS();
    void deleteYvE_Font_TS();

    void setDigits(CFontNumber* digits, int n, int& shown);

    int selectedGun_ = 1;
    int selectedItem_ = 0;
    int levelIndex_[8] = {};
    int targetA_ = 0, targetB_ = 0, targetC_ = 0;
    int shownA_ = 0, shownB_ = 0, shownC_ = 0;
    bool pieceBlinking_[10] = {};
    bool noMoneyShowing_ = false;
    bool carouselMoving_ = false;
    bool superGunLocked_ = true;
    eng::Vec2 touchStart_;

    // Nodes (children of this layer or of each other; not owned here).
    eng::MenuItem* buyItem_ = nullptr;
    eng::MenuItem* upgradeItem_ = nullptr;
    eng::MenuItem* unlockItem_ = nullptr;
    eng::Sprite* attributePanel_ = nullptr;
    CFontNumber* magazineNumber_ = nullptr;
    eng::Sprite* bars_[3] = {};
    eng::Sprite* pieceIcons_[10] = {};
    eng::Sprite* pieceOverlays_[10] = {}; ///< by piece k − 1
    eng::Sprite* gunPictures_[8] = {};
    eng::Sprite* frames_[8] = {};
    eng::Sprite* frameIcons_[8] = {};
    eng::Sprite* frameLocks_[8] = {}; ///< null for gun 1
    eng::Sprite* frameOffers_[8] = {};
    eng::Sprite* levelLabel_ = nullptr;
    CFontNumber* levelNumber_ = nullptr;
    eng::Sprite* priceLabel_ = nullptr;
    CFontNumber* priceNumber_ = nullptr;
    eng::Sprite* arrowRight_ = nullptr;
    eng::Sprite* arrowLeft_ = nullptr;
    eng::LabelAtlas* balanceLabel_ = nullptr;
    eng::Node* introduction_[3] = {}; ///< overlay, girl, full-screen button
    eng::MenuItem* itemButtons_[4] = {};
    eng::Sprite* itemIcons_[4] = {};
    eng::Sprite* itemLocks_[4] = {}; ///< shield and body armour only
    eng::Sprite* itemOffers_[4] = {};
    eng::Sprite* itemPictures_[4] = {};
    eng::Sprite* gunBadges_[4] = {};  ///< in the order of armory::kBadges
    eng::Sprite* itemBadges_[4] = {}; ///< in the order of armory::kBadges
    eng::Sprite* quantityLabel_ = nullptr;
    CFontNumber* quantityNumber_ = nullptr;
    eng::Sprite* fullPriceLabel_ = nullptr;
    eng::Sprite* currentPriceLabel_ = nullptr;
    CFontNumber* fullPriceNumber_ = nullptr;
    CFontNumber* currentPriceNumber_ = nullptr;

    // The numbers the digit nodes show now.
    int shownMagazine_ = 0, shownLevel_ = 0, shownPrice_ = 0, shownQuantity_ = 0;
    int shownFullPrice_ = 0, shownCurrentPrice_ = 0;
};

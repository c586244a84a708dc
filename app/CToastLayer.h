#pragma once
// The yes/no confirmation box of the buys made with coins: a locked gun or the shield inside a
// battle (toast ids 0 … 8 and 9), the armory's early unlock of the super gun (23). The toast
// id chosen when the box opens decides what the answers do.
//
// Globals (app/GameData.h): sets `g_creatTostData` while a box exists; reads `g_nTostID`,
// `g_sTostStr`; clears `g_bIsUiBuyWq`; changes `g_GameMoney`, `Game_Qiang_Type_Level`,
// `NbQiang_sui`, `DUNPAI_SUO`, `g_GameDunOpen`. Stores "DUNPAI_SUO", "g_GameDunOpen",
// "NB_QIANG_SUO" and, through gSaveDataGameArm, "qiang_type%d_level_KQ".

#include "engine/Layer.h"

#include <string>

namespace eng {
class MenuItem;
class Menu;
class Object;
class Sprite;
} // namespace eng

/// Opens a box with text and toast id on scene, unless one is open already (then nothing
/// changes).
void creatToast(eng::Node* scene, std::string text, int toastId);

/// One confirmation box. It is modal: while it exists, touches outside its buttons reach
/// nothing below it.
class CToastLayer : public eng::Layer {
public:
    /// Prefer CreateToastLayer; public so that createAutoreleased<T>() can build it. Sets
    /// `g_creatTostData`.
    CToastLayer();
    /// Clears `g_creatTostData`.
    ~CToastLayer() override;

    /// A new box (autoreleased) for `g_nTostID` showing `g_sTostStr`, for the caller to add;
    /// null when it cannot be built.
    static CToastLayer* CreateToastLayer();
    bool init() override;

    /// The yes answer: the buy of `g_nTostID` when the balance covers the price, else the
    /// toast id's refusal; then the box closes.
    virtual void ExitYes(eng::Object* sender);
    /// The no answer: the box closes (toast 9 also resumes the battle).
    virtual void ExitNo(eng::Object* sender);

    void registerWithTouchDispatcher() override;
    bool touchBegan(eng::Touch* touch) override;

    eng::Sprite* background = nullptr; ///< "to_bg.png"; grows in when the box opens
    eng::Menu* menu = nullptr;         ///< the two answers, on the background
    eng::MenuItem* yesItem = nullptr;  ///< "to_yes.png"
    eng::MenuItem* noItem = nullptr;   ///< "to_no.png"

private:
    void addQuestion();
    void buyShield();
    void unlockSuperGun();
    void buyGun(int gun);
    void close();
};

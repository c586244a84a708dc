#pragma once
// The achievements: a list of 23 achievements the player drags up and down, each with its
// picture, its coin reward and a claim button that is enabled while the achievement's
// condition holds and its reward has not been claimed; a claim pays once, for good.
// Made by createAchievementsScene (app/ScreenFactories.h). Reads the counters g_CJ_*, the
// guns, the last chosen level (g_GameLevel, g_GameSmlLevel) and m_bpJudgeHold; a claim adds
// to g_GameMoney and stores "m_bpJudgeHold%d" and "g_GameMoney" (gSaveDataGameLingQu).

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace eng {
class LabelAtlas;
class Menu;
class MenuItem;
class Node;
class Object;
class Sprite;
} // namespace eng

class ChengJiuDuiHuanLayer : public eng::Layer {
public:
    /// Number of achievements, k = 1 … 23.
    static constexpr int kCount = 23;
    /// Highest position of the list container (the last row in view).
    static constexpr float kListTop = 1808;

    /// A new achievements screen (autoreleased), for a new scene; null when set-up fails.
    static ChengJiuDuiHuanLayer* create();
    ChengJiuDuiHuanLayer() = default;
    bool init() override;

    /// Whether the condition of achievement k (1 … 23) holds on the game state now.
    static bool isAchieved(int k);

    /// The claim button of achievement k (1 … 23): pays its reward once and shows the pop-up.
    void OnLingJiang(int k);
    /// The claim pop-up; its amount is `coins`.
    void create_HuoQuChengGong(int coins);
    /// The end of the pop-up `popUp`: removes it.
    void delete_HuoQuChengGong(eng::Node* popUp);
    /// Back to the main menu.
    void OnBack(eng::Object* sender);
    /// The back key asks the host to handle leaving the game.
    void keyBackClicked() override;

    /// The pulse starter, every frame until a claimable achievement pulses.
    void update(float dt) override;
    void touchesBegan(const eng::TouchSet& touches) override;
    void touchesMoved(const eng::TouchSet& touches) override;

    /// The claim button of achievement k (1 … 23), for tests and tours.
    eng::MenuItem* claimButton(int k) const { return m_pLingQu[k - 1]; }
    /// The node holding the rows; its y is the drag offset (0 … kListTop).
    eng::Node* list() const { return m_pList; }
    /// The arrow at the top (shown at the list's start) and the one at the bottom.
    eng::Sprite* upperArrow() const { return m_pArrowUp; }
    eng::Sprite* lowerArrow() const { return m_pArrowDown; }

private:
    void addRows();
    void addRow(int k, eng::Node* pictures, eng::Node* coins);
    void addFrameAndBack();
    void addArrows();
    void enableButtons();
    /// At the list's start the upper arrow shows, at its end the lower one.
    void showArrows(bool atStart);

    eng::Node* m_pList = nullptr;
    eng::MenuItem* m_pLingQu[kCount] = {};
    eng::Menu* m_pLingQuMenu[kCount] = {};
    eng::Sprite* m_pCoin[kCount] = {};
    eng::Sprite* m_pArrowUp = nullptr;
    eng::Sprite* m_pArrowDown = nullptr;
    eng::LabelAtlas* m_pPopUpLabel = nullptr;
    bool m_bStartPulse = false;
    eng::Vec2 m_lastTouch;
};

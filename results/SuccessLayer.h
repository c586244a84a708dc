#pragma once
// The level-complete screen, added over the frozen battle by createLevelCompleteScreen()
// (app/ScreenFactories.h) when a battle is won or its closing story ends. It rates the
// battle by `g_GameRoleHP`, stores the stars and the progress ("xing<n>_count",
// "g_GameSmlLevel<s+1>", "game_level_count", "NvWangMoShi"; the second mode's "_nvwang" keys,
// app/ProgressKeys.h), opens the next scene in the level-open table, then plays its chain:
// banner, coin counter, stars worth 50 coins each into `g_GameMoney`, and two buttons, replay
// and on to the level select. Sets `CanvasIndex` to 50 and the `successLayer` slot of `Global`.

#include "engine/Layer.h"

namespace eng {
class LabelAtlas;
class Menu;
class Node;
class Object;
class Sprite;
class SpriteFrameCache;
} // namespace eng

class SuccessLayer : public eng::Layer {
public:
    /// Rates and records the battle just won and builds the screen (autoreleased, for the
    /// caller to add to the battle scene); null on failure.
    static SuccessLayer* create();
    /// Clears the `successLayer` slot of `Global` when it still points here.
    ~SuccessLayer() override;

    /// Stars 1 … 3 of a battle won on level `smlLevel` (0 … 7) of a scene with `roleHP`
    /// health left (0 … 1): always 3 on the first three levels of a scene.
    static int starRating(int smlLevel, float roleHP);
    /// The rating of this screen's battle.
    int rating() const { return rating_; }

    // The chain, each step started by the end of the previous animation.
    void next1();
    void next2();
    void next5();
    void next6();
    void next7();
    void next8();
    void OnChouJiangLayer();
    void next9();
    void next10();
    // Coin steps, each called with its flying "50" label.
    void add_qian1(eng::Node* label);
    void add_qian2(eng::Node* label);
    void add_qian3(eng::Node* label);

    /// Replay: a new battle of the level just won.
    void OnBack(eng::Object* sender);
    /// On to the level select.
    void OnNext(eng::Object* sender);
    /// The back key asks the host to handle leaving the game.
    void keyBackClicked() override;
    /// Does no work of its own.
    void update(float dt) override;

    /// Prefer create(); public for eng::createAutoreleased.
    SuccessLayer() = default;
    /// The creation steps: rating, records, then the screen; false on failure.
    bool init() override;

private:
    void recordProgress();
    void buildScreen();
    void addCoinFlight(const eng::Vec2& from, void (SuccessLayer::*then)(eng::Node*),
                       bool thenPrize);
    void addStar(float x, void (SuccessLayer::*then)());
    void addSparkle(const eng::Vec2& at);
    void shake();
    void addCoins(eng::Node* label);
    void buttonAppeared();

    int rating_ = 0;
    int level_ = 0;    // g_GameLevel of the battle won
    int smlLevel_ = 0; // g_GameSmlLevel of the battle won
    int buttonsShown_ = 0;
    eng::SpriteFrameCache* frameCache_ = nullptr; // the shared cache (not owned)
    eng::Sprite* coinIcon_ = nullptr;             // children of this screen (not owned)
    eng::LabelAtlas* coinCounter_ = nullptr;
    eng::Menu* replayMenu_ = nullptr;
    eng::Menu* nextMenu_ = nullptr;
};

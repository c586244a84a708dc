#pragma once
// The level select, made by createLevelSelectScene() (app/ScreenFactories.h) from the main
// menu, the armory's back button and the level-complete screen. The upper half is a carousel
// of the five scenes (tapped, or swiped from the upper half); the lower half holds the eight
// level buttons of the selected scene (`g_GameLevel`) with their stars. Reads the progress
// keys of the mode chosen (`NvWangMoShi_type`, app/ProgressKeys.h) into `game_level_count`
// (or `game_level_count_nvwang`) and `game_smlevel1_count` … `game_smlevel5_count`, and the
// level-open table (app/LevelOpenTable.h); a level sets `g_GameSmlLevel` and `JuQing_type`
// and opens the armory.

#include "engine/Geometry.h"
#include "engine/Layer.h"

namespace eng {
class LabelAtlas;
class Menu;
class MenuItem;
class Object;
class Sprite;
class SpriteFrameCache;
class Touch;
} // namespace eng

class LevelLayer : public eng::Layer {
public:
    /// Builds the screen on the newest scene (autoreleased); null on failure.
    static LevelLayer* create();

    /// Level buttons 1 … 8: choose that level of the selected scene and open the armory.
    void xuanguan1(eng::Object* sender);
    void xuanguan2(eng::Object* sender);
    void xuanguan3(eng::Object* sender);
    void xuanguan4(eng::Object* sender);
    void xuanguan5(eng::Object* sender);
    void xuanguan6(eng::Object* sender);
    void xuanguan7(eng::Object* sender);
    void xuanguan8(eng::Object* sender);
    /// The back button: the main menu.
    void OnBack(eng::Object* sender);
    /// The back key asks the host to handle leaving the game.
    void keyBackClicked() override;

    /// Select scene 1 … 5 in the carousel (the buttons follow on the next frame).
    void xuanchangjing1();
    void xuanchangjing2();
    void xuanchangjing3();
    void xuanchangjing4();
    void xuanchangjing5();

    /// Builds the eight level buttons of the selected scene, all open.
    void create_menu();
    /// Removes the level buttons.
    void remove_menu();
    /// Blinks the level buttons (shrink and grow back).
    void runAction_menu();
    /// Closes every level button.
    void xuanguan_false();
    /// Opens the first 1 … 8 level buttons and closes the others.
    void xuanguan_true1();
    void xuanguan_true2();
    void xuanguan_true3();
    void xuanguan_true4();
    void xuanguan_true5();
    void xuanguan_true6();
    void xuanguan_true7();
    void xuanguan_true8();

    /// Per frame: the locks of the scenes reached, and the level buttons when asked for.
    void update(float dt) override;
    bool touchBegan(eng::Touch* touch) override;
    void touchMoved(eng::Touch* touch) override;
    void touchEnded(eng::Touch* touch) override;

    /// The level button k (0 … 7) of the selected scene, or null before they are built. For
    /// tests and the screen's own use.
    eng::MenuItem* levelButton(int k) const { return levelButtons_[k]; }
    /// Whether scene s's (1 … 4) lock is shown.
    bool lockShown(int s) const;

    /// Prefer create(); public for eng::createAutoreleased.
    LevelLayer() = default;
    /// The creation steps; false on failure.
    bool init() override;

private:
    void addPanels();
    void placePanels(int newest);
    void readProgress();
    void addArrows();
    void updateLocks();
    void rebuildLevelButtons();
    int starsOf(int k) const;
    void selectScene(int s);
    void chooseLevel(int k);
    void openButtons(int m);
    bool tapHitsPanel(int i, const eng::Vec2& p) const;
    int scenesDone() const;

    eng::SpriteFrameCache* frameCache_ = nullptr; // the shared cache (not owned)
    // Children of this screen or of its panels and menus (owned through the tree).
    eng::Sprite* panels_[5] = {};
    eng::Sprite* locks_[4] = {};
    eng::Sprite* currentDot_ = nullptr;
    eng::MenuItem* levelButtons_[8] = {};
    eng::Menu* levelMenus_[8] = {};
    eng::LabelAtlas* levelLabels_[8] = {};
    int menuBuilt_ = 0; // 0: rebuild the level buttons on the next frame
    float moveDuration_ = 0;
    eng::Vec2 touchStart_;
};

#pragma once
// The main menu: the hub of the front end. Shows the title scenery with flying streaks and
// the buttons start (level select), achievements, help, sound switch, more games, rate and
// quit; one frame after it is shown it offers the daily reward (MeiRiLayer).
// Made by createMainMenuScene (app/ScreenFactories.h). Reads "NvWangMoShi"; sets
// `NvWangMoShi_type`; flips `music_on_off`, `sound_on_off`, `MOUNT_SOUND`; the quit button
// stores the game state (g_saveData). Stores itself in `Global::menuLayer` while it lives.

#include "engine/Layer.h"

namespace eng {
class Menu;
class MenuItem;
class Object;
} // namespace eng

class MenuLayer : public eng::Layer {
public:
    /// A new main menu (autoreleased), for a new scene; null when set-up fails.
    static MenuLayer* create();
    MenuLayer() = default;
    ~MenuLayer() override;
    bool init() override;

    void OnKaishi(eng::Object* sender);         ///< start: level select
    void OnChengJiulingqu(eng::Object* sender); ///< the achievements
    void OnHelp(eng::Object* sender);           ///< the help page
    void OnSheZhi(eng::Object* sender);         ///< music and sound on or off
    void onMoveGame(eng::Object* sender);       ///< the host's more-games page
    void onRate(eng::Object* sender);           ///< the host's rate page
    void OnTuichu(eng::Object* sender);         ///< quit: store the game, ask the host
    void OnNvWangMoShi(eng::Object* sender);    ///< the hidden queen-mode button; nothing
    /// The back key asks the host to handle leaving, without storing the game.
    void keyBackClicked() override;

    /// The streak animation, every frame.
    void update(float dt) override;
    /// The daily-reward trigger, every frame until it has opened the panel once.
    void MeiRi_update(float dt);

    /// Enables or disables the back key and the button menus (all but the one holding the
    /// more-games and rate buttons); the daily-reward panel turns them off while it is open.
    void setButtonsEnabled(bool enabled);
    /// Frames since the streak cycle last began (0 … 169).
    int frameCounter() const { return m_nFrame; }

private:
    void addScenery();
    void addButtons();
    void showMusicLook(bool musicOn);
    void flyStreak(int row);

    // Menus of the buttons (children of this layer).
    eng::Menu* m_pKaishiMenu = nullptr;
    eng::Menu* m_pChengJiuMenu = nullptr;
    eng::Menu* m_pHelpMenu = nullptr;
    eng::Menu* m_pSheZhiMenu = nullptr;  // the music-on look
    eng::Menu* m_pSheZhiMenu2 = nullptr; // the music-off look
    eng::Menu* m_pTuichuMenu = nullptr;
    eng::Menu* m_pNvWangMenu = nullptr;
    eng::Menu* m_pMoreMenu = nullptr; // more games and rate; stays enabled
    eng::MenuItem* m_pSheZhiItem = nullptr;
    eng::MenuItem* m_pSheZhiItem2 = nullptr;
    int m_nFrame = 0;
};

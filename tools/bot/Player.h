#pragma once
// The bot as a player of the whole game: it finds its way through the screens, claims the
// daily reward and the achievements, shops in the armory with what it earned, fights the
// battles (Fighter) and keeps a row per attempt. It sees through ScreenReader and BattleView
// and acts only through BotInput.

#include "engine/Geometry.h"
#include "tools/bot/BotInput.h"
#include "tools/bot/Fighter.h"
#include "tools/bot/LevelResult.h"
#include "tools/bot/ScreenReader.h"

#include <functional>
#include <iosfwd>
#include <vector>

namespace eng {
class Node;
}
class EqutLayer;

namespace bot {

class BotHost;

struct PlayerOptions {
    /// Battle frames after which an attempt counts as stuck and is abandoned by the pause
    /// screen (10 minutes of play).
    long battleFrameLimit = 60L * 60 * 10;
    /// Frames a whole attempt may take, menus included.
    long attemptFrameLimit = 60L * 60 * 14;
    bool claimAchievements = true;
    bool shop = true;
    /// False: in battle the player only answers tutorial pages and prompts (it loses).
    bool fight = true;
    /// Where to write a line per screen change and decision; null for none.
    std::ostream* log = nullptr;
    /// Called once per frame the player runs (for recorders, soak checks, screenshots).
    std::function<void(Screen)> onFrame;
};

class Player {
public:
    explicit Player(BotHost& host, PlayerOptions options = {});

    BotInput& input() { return input_; }
    BotHost& host() { return host_; }
    Screen screen() const { return currentScreen(); }

    /// Plays on (through the opening, the title, stories and the daily reward as a player
    /// would) until screen s shows; false when frameLimit frames pass first or the game ends.
    bool advanceTo(Screen s, long frameLimit);
    /// Presses the pressable button under root nearest to p (within reach); false when none.
    bool pressNear(eng::Node* root, const eng::Vec2& p, float reach = 60);

    /// On the daily-reward panel: claims it and waits until the main menu is back. False when
    /// no panel is shown.
    bool claimDailyReward();
    /// From the main menu: opens the achievements, claims every reward offered, goes back.
    /// Answers the coins gained.
    int claimAchievements();
    /// On the armory: closes the super-gun introduction when it shows (it takes the first
    /// tap). False when it was not shown.
    bool closeArmoryIntroduction();
    /// On the armory: buys and upgrades as the bot's plan says while coins allow. Answers the
    /// purchases made.
    int shop();

    /// From the main menu: presses its quit button (the game stores itself and asks the host
    /// to leave).
    bool quitByButton();

    /// One attempt at level (scene 1 … 5, level 1 … 8) from any front-end screen: the level
    /// select, the armory, the battle and its result. Ends on the level select after a win,
    /// on the main menu after a defeat.
    LevelResult attempt(int scene, int level);
    /// Attempts the level until it is won, at most maxTries times; every attempt is printed
    /// to `table` (when given) and appended to `attempts`.
    LevelResult play(int scene, int level, int maxTries, std::vector<LevelResult>* attempts,
                     std::ostream* table);
    /// Plays the levels up to (lastScene, lastLevel) in order, skipping those already
    /// completed except the last one. False when a level was not won within maxTries.
    bool playUpTo(int lastScene, int lastLevel, int maxTries, std::vector<LevelResult>* attempts,
                  std::ostream* table);
    /// True when the level select shows stars for the level.
    static bool levelCompleted(int scene, int level);
    /// Plays every level in order, from wherever the game stands. Answers false when a level
    /// was not won within maxTries.
    bool playAll(int maxTries, std::vector<LevelResult>* attempts, std::ostream* table);

    /// Steps one frame (with the per-frame hook).
    void step();
    /// Frames run by the player.
    long frames() const { return frames_; }
    const Fighter& fighter() const { return fighter_; }

private:
    void wait(int n);
    void tap(const eng::Vec2& p);
    void note(const char* what);
    void actOnPassiveScreen(Screen s);
    bool chooseLevel(int scene, int level);
    bool shopStep(EqutLayer* armory, int* failures);
    void answerPrompt();
    void answerTutorial();

    BotHost& host_;
    PlayerOptions options_;
    BotInput input_;
    Fighter fighter_;
    long frames_ = 0;
    Screen lastScreen_ = Screen::None;
};

} // namespace bot

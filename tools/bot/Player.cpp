/*
 * Plays the game from screen to screen by looking at what is shown after each frame. step runs one
 * host frame, logs a change of screen and calls the frame callback; the other methods press
 * buttons and let frames pass. attempt is a loop over the current screen that carries one level to
 * its result, with shop spending coins on the way and Fighter playing the battle; play repeats it
 * and playUpTo walks through the levels. frames_ is the clock behind the frame limits, so frames
 * run without step have to be added by hand.
 */
#include "tools/bot/Player.h"

#include "app/CToastLayer.h"
#include "app/GameData.h"
#include "app/GameTables.h"
#include "battle/GameLayer.h"
#include "battle/InHelpLayer.h"
#include "engine/MenuItem.h"
#include "engine/Sprite.h"
#include "engine/UserDefault.h"
#include "frontend/ArmoryTables.h"
#include "frontend/ChengJiuDuiHuanLayer.h"
#include "frontend/EqutLayer.h"
#include "frontend/LevelLayer.h"
#include "frontend/MeiRiLayer.h"
#include "frontend/MenuLayer.h"
#include "results/SuccessLayer.h"
#include "tools/bot/BattleView.h"
#include "tools/bot/BotHost.h"

#include <cstdlib>
#include <ostream>
#include <string>

namespace bot {

namespace {

// Where the screens keep their buttons (design space): the bot looks for a pressable button
// near each.
const eng::Vec2 kScreenMiddle(400, 240);
const eng::Vec2 kMenuStart(470, 153);
const eng::Vec2 kMenuAchievements(630, 30);
const eng::Vec2 kMenuQuit(25, 454);
const eng::Vec2 kBackTopLeft(40, 448);
const eng::Vec2 kAchievementsBack(67, 440);
const eng::Vec2 kArmoryStart(703, 42);
const eng::Vec2 kArmoryBuy(431, 118);
const eng::Vec2 kArmoryUpgrade(335, 118);
const eng::Vec2 kPauseContinue(300, 170);
const eng::Vec2 kPauseMainMenu(650, 170);
const eng::Vec2 kNextLevel(490, 100);
const eng::Vec2 kGameOverMenu(400, 100);
constexpr int kSettleFrames = 3;
// The level select's swipe strip (its upper half).
constexpr float kCarouselY = 380;

// The armory plan: the automatic guns in order (armory numbers), then armour, then upgrades.
constexpr int kGunLadder[] = {5, 6, 7, 8};

// Gun numbers count from 1 and each gun has ten cells in level_money, the purchase price first:
// gun 5 reads cell 40. shopStep takes upgrade costs from the cells after it.
int gunPrice(int n) {
    return level_money[(n - 1) * 10];
}

bool owned(int n) {
    return Game_Qiang_Type_Level[n - 1].locked == 0;
}

} // namespace

// fighter_ keeps a reference to input_, so a Player has to stay where it was built.
Player::Player(BotHost& host, PlayerOptions options)
    : host_(host), options_(std::move(options)), input_(host), fighter_(input_) {}

void Player::step() {
    host_.step(1);
    ++frames_;
    // Read after the frame, so the log and the callback get the screen that the frame led to.
    Screen s = currentScreen();
    if (s != lastScreen_) {
        if (options_.log) {
            *options_.log << "[" << host_.frames() << "] " << screenName(s) << "\n";
        }
        lastScreen_ = s;
    }
    if (options_.onFrame) {
        options_.onFrame(s);
    }
}

void Player::wait(int n) {
    for (int i = 0; i < n && !host_.ended(); ++i) {
        step();
    }
}

// The same sequence as BotInput::tap, but through step, so that frames_, the log and onFrame take
// in both frames.
void Player::tap(const eng::Vec2& p) {
    input_.down(p);
    step();
    input_.up(p);
    step();
}

void Player::note(const char* what) {
    if (options_.log) {
        *options_.log << "[" << host_.frames() << "]   " << what << "\n";
    }
}

// True means that a button was found and tapped, not that the game reacted to it; on false no
// frame has run.
bool Player::pressNear(eng::Node* root, const eng::Vec2& p, float reach) {
    Button b;
    if (!buttonNear(root, p, reach, &b)) {
        return false;
    }
    tap(b.centre);
    return true;
}

// Screens that need nothing but patience or a tap to go on.
void Player::actOnPassiveScreen(Screen s) {
    switch (s) {
    case Screen::Opening:
    case Screen::Story:
    case Screen::Help:
        tap(kScreenMiddle); // the next step / line, or back from help
        wait(20);
        break;
    case Screen::DailyReward:
        claimDailyReward();
        break;
    case Screen::Tutorial:
        answerTutorial();
        break;
    case Screen::Prompt:
        answerPrompt();
        break;
    default:
        // Letting frames pass on any other screen brings a waiting caller closer to its frame
        // limit.
        wait(5);
        break;
    }
}

bool Player::advanceTo(Screen target, long frameLimit) {
    const long end = frames_ + frameLimit;
    while (frames_ < end && !host_.ended()) {
        Screen s = currentScreen();
        if (s == target) {
            // A screen counts once it has stayed a few frames: the main menu, for one, gets
            // its daily-reward panel on its second frame.
            wait(kSettleFrames);
            if (currentScreen() == target) {
                return true;
            }
            // Something else came up while settling; the next round deals with that screen and
            // then waits for the target again.
            continue;
        }
        actOnPassiveScreen(s);
    }
    // When the limit runs out, the screen shown at that moment decides, without the settling wait.
    return currentScreen() == target;
}

bool Player::claimDailyReward() {
    MeiRiLayer* panel = findIn<MeiRiLayer>(runningScene());
    if (panel == nullptr || !panel->isOpen()) {
        return false;
    }
    wait(30); // let the panel settle
    if (!pressNear(panel, {450, 240}, 200)) {
        return false;
    }
    note("daily reward claimed");
    // Waits at most 300 frames for the panel to go. The result is true in either case, since the
    // button was pressed.
    for (int i = 0; i < 300 && currentScreen() == Screen::DailyReward; ++i) {
        step();
    }
    wait(5);
    return true;
}

// Returns the coins gained, measured as the change in g_GameMoney, and 0 when the achievements
// screen cannot be reached.
int Player::claimAchievements() {
    if (!advanceTo(Screen::MainMenu, 600)) {
        return 0;
    }
    wait(5);
    if (!pressNear(runningScene(), kMenuAchievements, 60) ||
        !advanceTo(Screen::Achievements, 120)) {
        return 0;
    }
    const int before = g_GameMoney;
    for (int round = 0; round < 60; ++round) {
        // Looked up afresh in each round, because the frames run by the previous one may have
        // replaced the layer.
        auto* list = findIn<ChengJiuDuiHuanLayer>(runningScene());
        if (list == nullptr) {
            break;
        }
        wait(10);
        eng::MenuItem* offered = nullptr;
        for (int k = 1; k <= ChengJiuDuiHuanLayer::kCount; ++k) {
            eng::MenuItem* b = list->claimButton(k);
            if (b != nullptr && b->isEnabled()) {
                offered = b;
                break;
            }
        }
        if (offered == nullptr) {
            break;
        }
        const eng::Vec2 at = centreOf(offered);
        // Only a button whose centre lies between 80 and 400 is tapped; a row outside that band is
        // dragged into view and tried again in a later round.
        if (at.y >= 80 && at.y <= 400) {
            tap(at);
            note("achievement claimed");
            wait(120); // the pop-up
            continue;
        }
        // Drag the list so that the row comes to the middle (from the left, off the buttons).
        float dy = 240 - at.y;
        // A row at y -200 would need 440 units, which is cut to 300, and another round does the
        // rest. Starting at 90 for a drag up and at 390 for one down keeps the finger on the
        // screen over the full 300.
        dy = dy > 300 ? 300 : (dy < -300 ? -300 : dy);
        const float from = dy > 0 ? 90 : 390;
        input_.drag({200, from}, {200, from + dy}, 12);
        // The drag runs its frames on the host directly: one for the press, twelve for the moves
        // and one for the lift.
        frames_ += 14;
    }
    if (auto* list = findIn<ChengJiuDuiHuanLayer>(runningScene())) {
        pressNear(list, kAchievementsBack, 60);
    }
    advanceTo(Screen::MainMenu, 120);
    return g_GameMoney - before;
}

// Does one thing per call: a purchase, an upgrade or one move of the carousel. Guns come first,
// then body armour, the shield and upgrades. False means that nothing is worth doing with the
// coins and ends the visit; true means that it acted, with failures raised if the action changed
// nothing.
bool Player::shopStep(EqutLayer* armory, int* failures) {
    const EqutLayer::View v = armory->view();
    const int money = g_GameMoney;
    int wantGun = 0;
    bool buy = false;
    int next = 0;
    for (int n : kGunLadder) {
        // Guns at or below the index in use are skipped even if not owned: fighting with index 5,
        // which is gun 6, the bot passes over gun 5 and looks at gun 7.
        if (!owned(n) && n - 1 > Fighter::preferredGun()) {
            next = n; // the next gun better than the one the bot fights with
            break;
        }
    }
    const int shieldPrice = level_money[armory::itemRow(armory::kShield).priceCell];
    if (next != 0 && money >= gunPrice(next)) {
        wantGun = next;
        buy = true;
    } else if (FANGDANYI_SUO == 0 &&
               money >= level_money[armory::itemRow(armory::kBodyArmour).priceCell]) {
        eng::Vec2 at = armory->itemButtonCentre(armory::kBodyArmour);
        // The first tap selects the item and the second buys it, so an item already selected gets
        // only one.
        const int tries = v.selectedItem == armory::kBodyArmour ? 1 : 2;
        for (int i = 0; i < tries; ++i) {
            tap(at); // choose, then buy
            wait(25);
        }
        note("body armour bought");
        // The flag still being 0 after the taps is the sign that the purchase did not go through.
        if (FANGDANYI_SUO == 0) {
            ++*failures;
        }
        return true;
    } else if (FANGDANYI_SUO != 0 && DUNPAI_SUO == 0 && money >= shieldPrice &&
               (next == 0 || next >= 7)) {
        // Reached only with the body armour owned, and with either no gun left to buy or the next
        // one being number 7 or higher; before that the coins are saved for guns.
        eng::Vec2 at = armory->itemButtonCentre(armory::kShield);
        const int tries = v.selectedItem == armory::kShield ? 1 : 2;
        for (int i = 0; i < tries; ++i) {
            tap(at); // choose, then buy
            wait(25);
        }
        note("shield bought");
        if (DUNPAI_SUO == 0) {
            ++*failures;
        }
        return true;
    } else {
        // Upgrade the gun the bot fights with while the next gun stays within reach.
        const int best = Fighter::preferredGun() + 1;
        // A gun beyond the carousel has no place there to be selected, so it gets no upgrade.
        if (best > armory::kCarouselGuns) {
            return false;
        }
        const int level = Game_Qiang_Type_Level[best - 1].level;
        if (level >= armory::kMaxGunLevel) {
            return false;
        }
        const int cost = level_money[(best - 1) * 10 + level];
        const bool saving = next != 0;
        // While a gun is still to be bought, an upgrade may cost at most a third of the coins: one
        // for 300 needs 900. With no gun left to buy it only has to be affordable.
        if (cost > money || (saving && cost * 3 > money)) {
            return false;
        }
        wantGun = best;
    }
    // Bring the gun to the middle of the carousel one frame at a time.
    if (v.selectedGun != wantGun) {
        // Moves to a neighbour at a time: from gun 2 to gun 5 this call taps the frame of gun 3,
        // and later calls go on from there. With 0 selected there is no neighbour to step from, so
        // the wanted gun is tapped directly.
        int towards =
            v.selectedGun == 0 ? wantGun : v.selectedGun + (wantGun > v.selectedGun ? 1 : -1);
        tap(armory->framePosition(towards));
        wait(25);
        if (armory->view().selectedGun == v.selectedGun) {
            ++*failures;
        }
        return true;
    }
    const int before = g_GameMoney;
    pressNear(armory, buy ? kArmoryBuy : kArmoryUpgrade, 50);
    wait(40);
    // The coins are the proof: a button that was not found and a purchase that was refused both
    // leave them unchanged and count as a failure.
    if (g_GameMoney == before) {
        ++*failures;
    } else if (options_.log) {
        *options_.log << "[" << host_.frames() << "]   " << (buy ? "bought gun " : "upgraded gun ")
                      << wantGun << " for " << before - g_GameMoney << "\n";
    }
    return true;
}

bool Player::closeArmoryIntroduction() {
    auto* armory = findIn<EqutLayer>(runningScene());
    if (armory == nullptr || !armory->view().introShown) {
        return false;
    }
    tap(kScreenMiddle); // its screen-wide button
    wait(5);
    return true;
}

int Player::shop() {
    closeArmoryIntroduction();
    int failures = 0, actions = 0;
    // Failures add up over the whole visit and a success does not clear them, so three actions
    // without effect end it, as do sixty actions in all.
    while (failures < 3 && actions < 60 && currentScreen() == Screen::Armory) {
        auto* armory = findIn<EqutLayer>(runningScene());
        if (armory == nullptr || !shopStep(armory, &failures)) {
            break;
        }
        ++actions;
    }
    return actions;
}

void Player::answerTutorial() {
    auto* page = findIn<InHelpLayer>(runningScene());
    wait(10);
    // The page may have closed during the wait. Its old pointer is only compared here, not read,
    // until it is known to be the page still shown.
    if (page == nullptr || findIn<InHelpLayer>(runningScene()) != page) {
        return;
    }
    // The page's only button is the spot its hand marker points at.
    std::vector<Button> spots = buttonsUnder(page);
    if (!spots.empty()) {
        tap(spots.front().centre);
        note("tutorial page answered");
    } else {
        wait(10);
    }
}

void Player::answerPrompt() {
    auto* box = findIn<CToastLayer>(runningScene());
    if (box == nullptr) {
        // A frame has to pass even without a box, or a caller that loops on the screen would stand
        // still.
        wait(1);
        return;
    }
    // Wait for the box to grow in, then read its price.
    for (int i = 0; i < 60 && box->background != nullptr && box->background->getScale() < 1; ++i) {
        step();
        // The loop condition reads the box, so after each frame it is checked that the same box is
        // still there.
        if (findIn<CToastLayer>(runningScene()) != box) {
            return;
        }
    }
    const std::string& text = g_sTostStr;
    // The first run of digits is taken as the price: "500 coins for 2" gives 500. Text without
    // digits gives -1, which is answered with no.
    const size_t digits = text.find_first_of("0123456789");
    const long price = digits == std::string::npos ? -1 : std::atol(text.c_str() + digits);
    // This prompt is refused whatever the price and the coins.
    const bool superGunUnlock = g_nTostID == 23;
    bool yes = !superGunUnlock && price >= 0 && g_GameMoney >= price;
    // Prompt numbers 0 to 8 are used as gun indexes. An affordable gun is still refused if it is
    // unlocked already or lies below the index of the preferred gun.
    if (yes && g_nTostID >= 0 && g_nTostID < 9) {
        // A gun: only one the bot would fight with.
        yes = Game_Qiang_Type_Level[g_nTostID].locked == 1 && g_nTostID >= Fighter::preferredGun();
    }
    eng::MenuItem* answer = yes ? box->yesItem : box->noItem;
    if (answer != nullptr) {
        note(yes ? "prompt: yes" : "prompt: no");
        tap(centreOf(answer));
    }
    wait(10);
}

bool Player::chooseLevel(int scene, int level) {
    auto* select = findIn<LevelLayer>(runningScene());
    if (select == nullptr) {
        return false;
    }
    wait(30); // the buttons are built on the first frames
    // scene counts from 1 and g_GameLevel from 0. A drag to the left goes to a higher scene, and
    // four swipes are enough from the first scene to the fifth if each moves by one.
    for (int i = 0; i < 4 && g_GameLevel != scene - 1; ++i) {
        const float dx = g_GameLevel < scene - 1 ? -160 : 160;
        input_.drag({400, kCarouselY}, {400 + dx, kCarouselY}, 8);
        // One frame for the press, eight for the moves and one for the lift, run outside step.
        frames_ += 10;
        wait(30);
    }
    eng::MenuItem* button = select->levelButton(level - 1);
    // A scene not reached and a level still closed both give false, which attempt reports as stuck
    // with 0 frames.
    if (g_GameLevel != scene - 1 || button == nullptr || !button->isEnabled()) {
        return false;
    }
    tap(centreOf(button));
    return true;
}

// True means that the quit button was pressed and two frames were allowed; whether the game has
// ended is for the host to tell.
bool Player::quitByButton() {
    if (!advanceTo(Screen::MainMenu, 600)) {
        return false;
    }
    wait(5);
    if (!pressNear(runningScene(), kMenuQuit, 40)) {
        return false;
    }
    wait(2);
    return true;
}

LevelResult Player::attempt(int scene, int level) {
    LevelResult r;
    r.scene = scene;
    r.level = level;
    fighter_.reset();
    const long end = frames_ + options_.attemptFrameLimit;
    // reachedBattle gives the menus two meanings: before the battle they are steps on the way to
    // the level, after it they show that the attempt is over.
    bool reachedBattle = false, done = false, abandon = false;
    long battleStart = 0;
    while (!done && frames_ < end && !host_.ended()) {
        const Screen s = currentScreen();
        switch (s) {
        case Screen::MainMenu:
            if (reachedBattle) {
                done = true; // back from a defeat or an abandoned battle
                break;
            }
            wait(5);
            if (!pressNear(runningScene(), kMenuStart, 60)) {
                wait(5);
            }
            break;
        case Screen::LevelSelect:
            if (reachedBattle) {
                done = true;
                break;
            }
            if (!chooseLevel(scene, level)) {
                note("level not open");
                r.stuck = true;
                done = true;
            }
            break;
        case Screen::Armory:
            if (reachedBattle) {
                // After the battle the armory is only passed through: nothing is bought, and the
                // back button leads on towards a menu that ends the attempt.
                pressNear(runningScene(), kBackTopLeft, 60);
                break;
            }
            wait(20);
            closeArmoryIntroduction();
            if (options_.shop) {
                shop();
            }
            pressNear(runningScene(), kArmoryStart, 60);
            wait(5);
            break;
        case Screen::Battle:
            if (!reachedBattle) {
                reachedBattle = true;
                // Battle time counts from here, so the walk through the menus uses up
                // attemptFrameLimit but not battleFrameLimit.
                battleStart = frames_;
            }
            if (frames_ - battleStart > options_.battleFrameLimit) {
                note("battle abandoned: out of frames");
                if (options_.log) {
                    const BattleView left = BattleView::read();
                    for (const FieldObject& o : left.objects()) {
                        *options_.log << "    kind " << o.kind << " hp " << o.hp << " at "
                                      << o.position.x << "," << o.position.y << " zones";
                        for (const eng::Rect& z : o.zones) {
                            *options_.log << " (" << z.origin.x << "," << z.origin.y << " "
                                          << z.size.width << "x" << z.size.height << ")";
                        }
                        *options_.log << "\n";
                    }
                }
                abandon = true;
                r.stuck = true;
                // An abandoned battle reaches no result screen, so its figures are taken now. The
                // frame count above 0 also tells play that the level was reached and may be tried
                // again.
                r.frames = frames_ - battleStart;
                r.health = g_GameRoleHP;
                BattleView v = BattleView::read();
                // A finger left down by the fighter would turn the next tap into part of the old
                // press; up does nothing if no finger is down.
                input_.up(input_.where());
                tap(v.valid() ? v.pauseButton() : eng::Vec2(770, 455));
                break;
            }
            if (options_.fight) {
                fighter_.tick();
            }
            step();
            break;
        case Screen::Pause:
            input_.up(input_.where());
            // A pause that was not asked for is simply continued; only an abandoned battle leaves
            // for the main menu.
            tap(abandon ? kPauseMainMenu : kPauseContinue);
            wait(3);
            break;
        case Screen::LevelComplete: {
            auto* success = findIn<SuccessLayer>(runningScene());
            input_.up(input_.where());
            r.won = true;
            r.frames = frames_ - battleStart;
            r.health = g_GameRoleHP;
            r.stars = success != nullptr ? success->rating() : 0;
            // The buttons come after the stars (about 4 s).
            for (int i = 0; i < 600 && !pressNear(success, kNextLevel, 80); ++i) {
                wait(10);
            }
            wait(5);
            break;
        }
        case Screen::GameOver: {
            input_.up(input_.where());
            r.won = false;
            r.frames = frames_ - battleStart;
            r.health = g_GameRoleHP;
            wait(30);
            eng::Node* scene = runningScene();
            // The button may not be pressable yet, so the press is repeated every 10 frames, up to
            // 100 times.
            for (int i = 0; i < 100 && !pressNear(scene, kGameOverMenu, 80); ++i) {
                wait(10);
            }
            wait(5);
            break;
        }
        case Screen::Story:
            input_.up(input_.where());
            // A story can be shown over the battle layer before the battle screen itself is seen.
            // It starts the battle clock, so its frames count towards the battle.
            if (!reachedBattle && findIn<GameLayer>(runningScene()) != nullptr) {
                reachedBattle = true;
                battleStart = frames_;
            }
            actOnPassiveScreen(s);
            break;
        case Screen::Achievements:
            pressNear(runningScene(), kAchievementsBack, 60);
            wait(5);
            break;
        default:
            // These two can interrupt a battle, and their taps need a finger that is not holding
            // fire.
            if (s == Screen::Tutorial || s == Screen::Prompt) {
                input_.up(input_.where());
            }
            actOnPassiveScreen(s);
            break;
        }
    }
    // The loop ended by the frame limit or with the game itself and not by coming back to a menu.
    // A win noted before that stays noted beside the stuck flag.
    if (!done) {
        r.stuck = true;
    }
    r.coins = g_GameMoney;
    if (options_.log && reachedBattle) {
        const FightStats& f = fighter_.stats();
        *options_.log << "[" << host_.frames() << "]   fight: " << f.shots << " trigger pulls, "
                      << f.grenades << " grenades, " << f.airCalls << " air strikes, " << f.shields
                      << " shields, " << f.reloads << " reloads, " << f.gunChanges
                      << " gun changes, " << f.gifts << " gifts\n";
    }
    return r;
}

LevelResult Player::play(int scene, int level, int maxTries, std::vector<LevelResult>* attempts,
                         std::ostream* table) {
    LevelResult r;
    for (int t = 1; t <= maxTries && !host_.ended(); ++t) {
        r = attempt(scene, level);
        r.attempt = t;
        if (attempts) {
            attempts->push_back(r);
        }
        if (table) {
            printTableRow(*table, r);
            table->flush();
        }
        // Stuck with 0 frames means that the battle was not reached, and trying again would meet
        // the same obstacle. A defeat or a battle that ran out of frames uses up another try.
        if (r.won || (r.stuck && r.frames == 0)) {
            break;
        }
    }
    return r;
}

// Scene 2, level 3 reads the key xing13_count; an entry that does not exist reads as 0, so the
// level counts as not completed.
bool Player::levelCompleted(int scene, int level) {
    // The stars the level select shows under the level's button.
    const std::string key = "xing" + std::to_string(10 * (scene - 1) + level) + "_count";
    return eng::UserDefault::getInstance()->getInteger(key.c_str(), 0) > 0;
}

bool Player::playUpTo(int lastScene, int lastLevel, int maxTries,
                      std::vector<LevelResult>* attempts, std::ostream* table) {
    for (int scene = 1; scene <= lastScene; ++scene) {
        for (int level = 1; level <= 8; ++level) {
            // Levels completed earlier are skipped, but the last one asked for is played even if
            // it has been won before.
            const bool last = scene == lastScene && level == lastLevel;
            if (scene == lastScene && level > lastLevel) {
                return true;
            }
            if (!last && levelCompleted(scene, level)) {
                continue;
            }
            if (options_.claimAchievements) {
                if (currentScreen() == Screen::LevelSelect) {
                    // claimAchievements waits for the main menu but presses nothing on the level
                    // select, so the way back is taken first.
                    pressNear(runningScene(), kBackTopLeft, 60);
                }
                claimAchievements();
            }
            LevelResult r = play(scene, level, maxTries, attempts, table);
            // A level not won within maxTries ends the walk, and later levels are left unplayed.
            if (!r.won) {
                return false;
            }
        }
    }
    return true;
}

bool Player::playAll(int maxTries, std::vector<LevelResult>* attempts, std::ostream* table) {
    return playUpTo(5, 8, maxTries, attempts, table);
}

} // namespace bot

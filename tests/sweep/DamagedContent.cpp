/*
 * Plays the whole game once for each damaged content file and reports how each run ended.
 * playWithDamagedContent() forks one child per case, at most `jobs` at a time, so that a crash or
 * hang ends only that child. The child builds its own content folder, points the game at it and
 * runs playEveryScreen(), while the parent polls for finished children and kills late ones. What
 * passes back is the exit status and a log.txt in the case's work folder, which outcomeOf() turns
 * into a result before the folder is deleted. The screen groups share one session and the game's
 * globals, so each sets what its screens read before creating them.
 */
#include "tests/sweep/DamagedContent.h"

#include "app/AppDelegate.h"
#include "app/DeviceDate.h"
#include "app/GameData.h"
#include "app/Global.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "app/Singleton.h"
#include "battle/Enemy.h"
#include "battle/GameLayer.h"
#include "battle/InHelpLayer.h"
#include "battle/LevelTables.h"
#include "engine/Layer.h"
#include "engine/Scene.h"
#include "engine/UserDefault.h"
#include "spx/SPX_Manager.h"
#include "tests/soak/Monkey.h"
#include "tests/support/EffectCases.h"
#include "tests/support/GameSession.h"
#include "tests/support/Headless.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace bulwark::test {

namespace {

// The game session with what the sweep plays on each screen.
class Play : public GameSession {
public:
    // Runs frames and draws the last one, as a window would show it.
    void show(int frames) {
        h().step(frames);
        (void)h().frame();
    }
    void screen(eng::Scene* scene, int frames) {
        h().run(scene);
        show(frames);
    }
    // Taps each point in turn, a few frames apart.
    void taps(std::initializer_list<eng::Vec2> points) {
        for (const eng::Vec2& p : points) {
            h().tap(p);
            h().step(6);
        }
        (void)h().frame();
    }

    // Fights for `frames` frames: shoots at the zones of what is on the field, uses the HUD's
    // buttons now and then, and taps away what stops the battle.
    void fightAndShoot(int frames) {
        static constexpr eng::Vec2 kHud[] = {{748, 47}, {600, 47},  {750, 240}, {75, 118},
                                             {87, 121}, {400, 420}, {311, 180}};
        // A pass without a target steps 2 + 1 = 3 frames, which is what f grows by. The layer is
        // looked up again on every pass because a tap may end the battle.
        for (int f = 0; f < frames && battleLayer() != nullptr; f += 3) {
            // These passes count towards `frames` too, so a story that refuses to close cannot
            // keep the loop running.
            if (overlayShown() && CanvasIndex == 20) {
                h().tap(400, 240);
                continue;
            }
            // f takes only multiples of 3, and 150 is one, so this is hit at 0, 150, 300 and so
            // on. A 900-frame fight gets as far as f = 750, the sixth point; a pass spent on an
            // overlay skips its button.
            if (f % 150 == 0) {
                h().tap(kHud[(f / 150) % std::size(kHud)]);
            } else if (!shootSomething(f)) {
                h().step(2);
            }
            h().step(1);
            if (f % 300 == 0) {
                (void)h().frame();
            }
        }
    }

private:
    // Taps the centre of one zone of a living, attached enemy. As f grows by 3 its parity flips,
    // so successive passes ask for zone 0 and zone 1 in turn. Returns false without tapping when
    // nothing can be hit, and the caller then steps the frames itself.
    bool shootSomething(int f) {
        std::vector<eng::Vec2> targets;
        for (const eng::Ref<Enemy>& e : battleLayer()->getArrayForEnemy()) {
            if (e->getParent() != nullptr && e->hp > 0) {
                eng::Rect r = e->getZone(f % 2);
                targets.emplace_back(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2);
            }
        }
        if (targets.empty()) {
            return false;
        }
        h().tap(targets[static_cast<size_t>(f) % targets.size()]);
        return true;
    }
};

void frontEnd(Play& p) {
    p.show(400); // the opening animation
    Monkey(p.h(), 5, 600).play(600);
    p.screen(createTitlePictureScene(), 60);
    p.taps({{400, 240}});
    p.screen(createMainMenuScene(), 40);
    p.taps({{399, 210}}); // the daily reward's claim
    p.show(60);
    p.screen(createHelpScene(), 30);
    p.taps({{400, 240}, {700, 240}, {100, 240}});
    // The counters are set before the scene is created, so the screen is built with them in place.
    g_CJ_KillNpc = 260;
    g_CJ_KillBoss = 3;
    g_CJ_LeiPack = 40;
    p.screen(createAchievementsScene(), 30);
    p.taps({{668, 334}, {668, 244}});
    p.h().drag({400, 100}, {400, 400}, 10);
    p.screen(createLevelSelectScene(), 40);
    p.taps({{668, 380}, {148, 380}});
    g_GameMoney = 100000;
    p.screen(createArmoryScene(), 30);
    p.taps({{400, 240}});
    Monkey(p.h(), 6, 600).play(400);
    p.screen(createStoryScene(), 40);
    p.taps({{400, 240}, {400, 240}, {400, 240}});
}

// A battle that does not open is passed over without an error: with damaged content that is an
// acceptable result, and only a crash, an escaped exception or a hang counts against the case.
void battles(Play& p) {
    for (int scene = 0; scene < 5; ++scene) {
        if (p.openBattle(scene, 1)) {
            p.fightAndShoot(900);
        }
    }
}

void bosses(Play& p) {
    for (const BossEntrance& boss : kBossEntrances) {
        if (p.openBattle(boss.scene, boss.level)) {
            // Calls the boss up at once, so the 600 frames are not used up waiting for it to
            // arrive.
            p.battleLayer()->createLevelBoss();
            p.fightAndShoot(600);
        }
    }
}

void effects(Play& p) {
    if (!p.openBattle(1, 1)) {
        return;
    }
    p.h().step(10);
    for (const EffectCase& c : kEffects) {
        if (EffectSprite* e = createEffectCase(c)) {
            // The effect may take itself off the layer while it plays. This reference keeps it
            // alive so that its parent can still be checked afterwards.
            eng::Ref<EffectSprite> held(e);
            p.battleLayer()->addChild(e, 1000);
            p.show(c.frames);
            if (held->getParent() != nullptr) {
                held->removeFromParent();
            }
        }
        // Limited to 100 taps, so an overlay that stays open cannot stall the run until the
        // timeout.
        for (int i = 0; i < 100 && p.overlayShown() && CanvasIndex == 20; ++i) {
            p.h().tap(400, 240);
        }
        // Done even when no effect was made, so the next one starts on a running battle.
        resumeGameLayer();
        p.h().step(2);
    }
}

void overlays(Play& p) {
    if (!p.openBattle(0, 3)) {
        return;
    }
    p.fightAndShoot(60);
    p.battleScene()->addChild(createPauseScreen(), 2000, 2000);
    p.show(10);
    p.taps({{300, 170}}); // resume
    for (int page = 0; page < kHelpPages; ++page) {
        if (eng::Layer* help = createInBattleHelp(page)) {
            p.battleScene()->addChild(help);
            p.show(40);
            help->removeFromParent();
        }
        resumeGameLayer();
        p.h().step(2);
    }
    for (int episode = 1; episode <= 28; ++episode) {
        // createStoryLayer() takes no argument; the episode reaches it through this global, which
        // must be set first.
        JuQing_type = episode;
        if (eng::Layer* story = createStoryLayer()) {
            p.battleScene()->addChild(story, 3000);
            p.show(40);
            p.taps({{400, 240}});
            story->removeFromParent();
        }
        resumeGameLayer();
        CanvasIndex = 20;
        p.h().step(2);
    }
}

void results(Play& p) {
    struct Result {
        int scene, level;
        float health; // 0: the game is lost
    };
    static constexpr Result kResults[] = {{0, 3, 0.4f}, {0, 4, 0.95f}, {2, 3, 0}};
    for (const Result& r : kResults) {
        if (!p.openBattle(r.scene, r.level)) {
            continue;
        }
        p.fightAndShoot(60);
        // Set after the fight, which could change both values, and before the result screen is
        // created.
        g_GameRoleHP = r.health;
        g_GameScore = 12345;
        pauseGameLayer();
        p.battleScene()->addChild(
            r.health > 0 ? createLevelCompleteScreen() : createGameOverScreen(), 2000);
        p.show(400);
        p.taps({{310, 100}, {490, 100}, {400, 100}});
        p.show(30);
    }
}

// A copy of `contentDir` in `work`/content: a link to every file but the damaged one, which
// is left out, made empty or cut in half.
void makeDamagedCopy(const std::string& contentDir, const DamageCase& c, const fs::path& work) {
    const fs::path from(contentDir);
    const fs::path to = work / "content";
    fs::create_directories(to);
    // The iterator gives a folder before its contents, so the target folder exists by the time its
    // files are linked.
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            // The path is compared in the form damageableFiles() returns: relative to the content
            // folder, with forward slashes. A deleted file matches none of the branches below and
            // so is simply not created.
            fs::create_directories(to / rel);
        } else if (rel.generic_string() != c.file) {
            // The target must be absolute, because a relative link would be resolved from the
            // link's own folder.
            fs::create_symlink(fs::absolute(entry.path()), to / rel);
        } else if (c.damage == Damage::Emptied) {
            std::ofstream(to / rel).flush();
        } else if (c.damage == Damage::Truncated) {
            // A real copy, not a link: resizing through a link would cut the original file. Half
            // is rounded down, so 1001 bytes become 500.
            fs::copy_file(entry.path(), to / rel);
            fs::resize_file(to / rel, fs::file_size(entry.path()) / 2);
        }
    }
}

// The child's side of a case: the copy, the play, status 0 when it got through.
[[noreturn]] void runCase(const std::string& contentDir, const DamageCase& c,
                          const fs::path& work) {
    const std::string log = (work / "log.txt").string();
    if (!std::freopen(log.c_str(), "w", stderr) || !std::freopen(log.c_str(), "a", stdout)) {
        _exit(3);
    }
    try { // nothing may unwind into the caller's code: this is a copy of its process
        // The variable names the folder that holds `content`, and it is set before
        // playEveryScreen() creates the session.
        makeDamagedCopy(contentDir, c, work);
        ::setenv("BULWARK_BUILD_DIR", work.c_str(), 1);
        playEveryScreen();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "the play stopped: %s\n", e.what());
        std::fflush(nullptr);
        _exit(4);
    }
    // _exit() skips the exit handlers and static destructors copied from the parent, but it does
    // not flush stdio either, so the log has to be flushed first.
    std::fflush(nullptr);
    _exit(0);
}

// Holds at most `count` lines in memory, dropping the oldest: of a, b, c, d with a count of 3, it
// returns b, c, d. A file that cannot be opened gives an empty string.
std::string lastLines(const fs::path& file, size_t count) {
    std::ifstream in(file);
    std::deque<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
        if (lines.size() > count) {
            lines.pop_front();
        }
    }
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct Running {
    pid_t pid;
    // Position in both `cases` and `outcomes`; children finish in any order, so the result needs
    // it to find its place.
    size_t index;
    fs::path work;
    std::chrono::steady_clock::time_point started;
};

DamageOutcome outcomeOf(int status, bool timedOut, const fs::path& work) {
    DamageOutcome o;
    // Tested first, since a child killed for being late would otherwise be reported as "signal 9".
    // The exit code has meaning only once a signal has been ruled out. Exit 3 means the log could
    // not be opened, exit 4 that an exception stopped the play.
    if (timedOut) {
        o.how = "timed out";
    } else if (WIFSIGNALED(status)) {
        o.how = "signal " + std::to_string(WTERMSIG(status));
    } else if (WEXITSTATUS(status) != 0) {
        o.how = "exit " + std::to_string(WEXITSTATUS(status));
    } else {
        o.survived = true;
        o.how = "survived";
    }
    o.log = lastLines(work / "log.txt", o.survived ? 3 : 25);
    return o;
}

} // namespace

const char* damageName(Damage d) {
    return d == Damage::Deleted ? "deleted" : d == Damage::Emptied ? "emptied" : "cut";
}

std::vector<std::string> damageableFiles(const std::string& contentDir) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(contentDir)) {
        const std::string ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".png" || ext == ".jpg" || ext == ".plist" ||
                                        ext == ".sprite" || ext == ".fnt" || ext == ".xml")) {
            files.push_back(fs::relative(entry.path(), contentDir).generic_string());
        }
    }
    // Directory order is unspecified; sorting gives the same list on each run.
    std::sort(files.begin(), files.end());
    return files;
}

void playEveryScreen() {
    Play play;
    frontEnd(play);
    battles(play);
    bosses(play);
    effects(play);
    overlays(play);
    results(play);
}

std::vector<DamageOutcome> playWithDamagedContent(const std::string& contentDir,
                                                  const std::vector<DamageCase>& cases, int jobs,
                                                  int timeoutSeconds) {
    std::vector<DamageOutcome> outcomes(cases.size());
    std::vector<Running> running;
    size_t next = 0;
    // Text still buffered at the fork would be copied into each child and written out again there.
    std::fflush(nullptr);
    while (next < cases.size() || !running.empty()) {
        // At least one child is allowed, as a `jobs` of 0 would leave this loop spinning without
        // starting anything.
        while (next < cases.size() && static_cast<int>(running.size()) < std::max(jobs, 1)) {
            // mkdtemp() writes the folder's name over the X's, so each case needs a fresh pattern.
            char pattern[] = "/tmp/bulwark-damaged-XXXXXX";
            fs::path work = mkdtemp(pattern) ? fs::path(pattern) : fs::path();
            pid_t pid = work.empty() ? -1 : fork();
            if (pid == 0) {
                // Does not return, so the child never touches the parent's bookkeeping below.
                runCase(contentDir, cases[next], work);
            }
            if (pid < 0) {
                outcomes[next].how = "not started";
                ++next;
                continue;
            }
            running.push_back({pid, next++, work, std::chrono::steady_clock::now()});
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        for (auto it = running.begin(); it != running.end();) {
            int status = 0;
            // With WNOHANG the result is 0 while the child still runs, so one slow case does not
            // hold up the others.
            pid_t done = waitpid(it->pid, &status, WNOHANG);
            bool late = done == 0 && std::chrono::steady_clock::now() - it->started >
                                         std::chrono::seconds(timeoutSeconds);
            if (late) {
                ::kill(it->pid, SIGKILL);
                // This wait blocks until the killed child is collected, so no zombie is left
                // behind.
                waitpid(it->pid, &status, 0);
            }
            if (done == 0 && !late) {
                ++it;
                continue;
            }
            outcomes[it->index] = outcomeOf(status, late, it->work);
            std::error_code ec;
            // The log has been read by now. Links are removed without following them, so the
            // original content stays untouched, and errors go into `ec` instead of being thrown.
            fs::remove_all(it->work, ec);
            it = running.erase(it);
        }
    }
    return outcomes;
}

} // namespace bulwark::test

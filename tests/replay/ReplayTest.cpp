// Input recording and replay: the recording file reads back what was written and says why a
// broken one is refused; the flags; and the built program, which replays a run exactly: a
// replay recorded again and replayed ends in the same game state and on the same frame.

#include "engine/Image.h"
#include "host/desktop/Flags.h"
#include "host/desktop/InputRecording.h"
#include "host/desktop/ReplaySession.h"
#include "tests/replay/ScriptedJourney.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

using bulwark::test::firstBattleJourney;
using T = eng::InputEvent::Type;

class TempFolder {
public:
    TempFolder() {
        // A writable array, not a pointer to a literal, because mkdtemp replaces the X characters
        // in place with the unique suffix.
        char pattern[] = "/tmp/bulwark-replay-test-XXXXXX";
        path_ = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // Only builds the path; nothing is created, so a test can also name a file that must not
    // exist.
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string readWhole(const std::string& path) {
    // A file that cannot be opened reads as "", the same as an empty one; the checks on the text
    // then fail and no error is raised here.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeWhole(const std::string& path, const std::string& text) {
    // The unnamed stream closes at the end of this statement, so the text is on file before a
    // caller reads it or starts the program on it.
    std::ofstream(path, std::ios::binary) << text;
}

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the built program with `args`; its standard output and error are kept.
ProgramRun runProgram(const std::string& args, const TempFolder& temp) {
    const std::string outFile = temp / "stdout.txt", errFile = temp / "stderr.txt";
    // The shell splits `args`, so callers put single quotes round the paths they pass. The two
    // output files are overwritten by the next run in the same folder; the returned struct keeps
    // its own copies.
    const std::string command = std::string("'") + BULWARK_PROGRAM + "' " + args + " >'" + outFile +
                                "' 2>'" + errFile + "'";
    const int raw = std::system(command.c_str());
    ProgramRun run;
    // Only a normal exit has an exit code. Anything else becomes -1, which cannot be mistaken for
    // a code from 0 to 255.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = readWhole(outFile);
    run.err = readWhole(errFile);
    return run;
}

/// The "state" word of the program's last output line, "" when there is none.
std::string stateOf(const ProgramRun& run) {
    const std::size_t at = run.out.rfind("state ");
    // Takes the 16 characters after the last "state ". Two runs without that word would compare
    // equal as "", so the tests also check the exit status, and one checks the length of 16.
    return at == std::string::npos ? "" : run.out.substr(at + 6, 16);
}

TEST(RecordingFileTest, ReadsBackWhatWasWritten) {
    TempFolder temp;
    InputRecording r;
    r.date = {2027, 2, 28};
    // The settings hold line breaks of their own, so they can only come back whole if the reader
    // goes by their stored length and not by lines.
    r.settings =
        "<?xml version=\"1.0\"?>\n<settings>\n  <int key=\"a\" value=\"1\"/>\n</settings>\n";
    // The events are later compared for equality, so coordinates such as 123.456 and 0.001 must be
    // written with enough digits to give back the same float. Several events share a frame, and
    // their order within it must survive too.
    r.events = {
        {0, T::TouchBegan, 0, {123.456f, 0.1f}},
        {0, T::TouchMoved, 0, {-5.25f, 479.99f}},
        {3, T::TouchEnded, 0, {800, 480}},
        {3, T::TouchCancelled, 2, {1e-3f, 7}},
        {9, T::KeyBack, 0, {}},
        {9, T::KeyMenu, 0, {}},
        {9, T::KeyEnter, 0, {}},
        {9, T::KeyLeft, 0, {}},
        {9, T::KeyRight, 0, {}},
        {10, T::EnterBackground, 0, {}},
        {10, T::EnterForeground, 0, {}},
        {12, T::Quit, 0, {}},
    };
    // Equal to the frame of the last event, the smallest count allowed here: an end before the
    // last event is refused, as the next test shows with event 5 and end 4.
    r.frames = 12;
    r.levelScene = 5;
    r.levelNumber = 8;
    std::string error;
    ASSERT_TRUE(writeRecording(temp / "a.rec", r, error)) << error;
    auto back = readRecording(temp / "a.rec", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->date, r.date);
    EXPECT_EQ(back->settings, r.settings);
    EXPECT_EQ(back->levelScene, 5);
    EXPECT_EQ(back->levelNumber, 8);
    EXPECT_EQ(back->events, r.events);
    EXPECT_EQ(back->frames, 12);

    // A run that died has no end line: every event it wrote still reads.
    RecordingWriter writer;
    ASSERT_TRUE(writer.open(temp / "cut.rec", r.date, "", error)) << error;
    // The file is read below while the writer is still open and unfinished, so each added event
    // must have reached the file by itself.
    writer.add(r.events[0]);
    writer.add({1, T::Resized, 0, {}}); // window events are not input
    writer.add(r.events[2]);
    auto cut = readRecording(temp / "cut.rec", error);
    ASSERT_TRUE(cut) << error;
    EXPECT_EQ(cut->events, (std::vector<RecordedEvent>{r.events[0], r.events[2]}));
    // -1 marks a recording without an end line, as distinct from a run of 0 frames.
    EXPECT_EQ(cut->frames, -1);
    EXPECT_EQ(cut->levelScene, 0) << "no level line: the run started at the game's start";
}

TEST(RecordingFileTest, BrokenFilesAreRefusedWithTheLine) {
    TempFolder temp;
    const std::string head = "bulwark-recording 1\ndate 2026 6 15\nsettings 0\n\n";
    // Pairs of file text and a piece of the expected message. "settings 99" promises more bytes
    // than follow; "settings 2" before "abc" takes "ab" and then finds "c" where the line break
    // must be. A level line is only taken before the first event.
    const std::string cases[][2] = {
        {"", ":1: not a recording"},
        {"bulwark-recording 2\n", ":1: not a recording"},
        {"bulwark-recording 1\ndate 2026 13 1\nsettings 0\n\n", ":2: want 'date"},
        {"bulwark-recording 1\ndate 2026 6 15\nsettings 99\nabc\n", ":3: want 'settings N'"},
        {"bulwark-recording 1\ndate 2026 6 15\nsettings 2\nabc\n", "must end the line"},
        {head + "event 5 down 0 1 2\nevent 4 up 0 1 2\n", ":6: events must come in frame order"},
        {head + "event 5 poke 0 1 2\n", ":5: unknown event kind 'poke'"},
        {head + "event 5 down 0 1\n", ":5: want 'event FRAME KIND ID X Y'"},
        {head + "event 5 down 0 1 2 3\n", ":5: want 'event"},
        {head + "event 5 down 0 nan 2\n", ":5: want 'event"},
        {head + "event 5 down 0 1 2\nend 4\n", ":6: want 'end FRAMES'"},
        {head + "end 4\nevent 5 down 0 1 2\n", ":6: nothing may follow"},
        {head + "level 6-1\n", ":5: want 'level S-L'"},
        {head + "level 1-1 x\n", ":5: want 'level S-L'"},
        {head + "level 1\n", ":5: want 'level S-L'"},
        {head + "event 5 down 0 1 2\nlevel 1-1\n", ":6: want 'event"},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        writeWhole(temp / "bad.rec", text);
        std::string error;
        EXPECT_FALSE(readRecording(temp / "bad.rec", error));
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
    std::string error;
    // A file that cannot be opened has no line to blame, so its message is checked for other
    // words.
    EXPECT_FALSE(readRecording(temp / "missing.rec", error));
    EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
}

// The date goes into the date arithmetic of the daily reward and the offers: only a day a
// device clock can show is taken.
TEST(RecordingFileTest, TheDateMustBeARealDayOfAClockYear) {
    TempFolder temp;
    // Both ends of the year range are tried with the day just outside each. 2000 is a leap year
    // (divisible by 400) and 1900 is not (divisible by 100 only). The extremes of int must be
    // refused before any calculation with them could overflow.
    const struct {
        const char* date;
        bool taken;
    } cases[] = {
        {"1970 1 1", true},
        {"9999 12 31", true},
        {"2024 2 29", true},
        {"2000 2 29", true},
        {"2026 4 30", true},
        {"-2147483648 1 1", false},
        {"-2147483600 3 1", false},
        {"2147483647 12 31", false},
        {"1969 12 31", false},
        {"10000 1 1", false},
        {"0 1 1", false},
        {"2027 2 29", false},
        {"1900 2 29", false},
        {"2024 2 30", false},
        {"2026 4 31", false},
        {"2026 6 0", false},
        {"2026 0 1", false},
        {"2026 6 -1", false},
        {"2026 -2147483648 1", false},
        {"2026 1 2147483647", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        // Everything but the date is valid, so the date alone decides whether the file is taken.
        writeWhole(temp / "d.rec",
                   std::string("bulwark-recording 1\ndate ") + c.date + "\nsettings 0\n\nend 1\n");
        std::string error;
        const auto r = readRecording(temp / "d.rec", error);
        EXPECT_EQ(r.has_value(), c.taken) << error;
        if (!c.taken) {
            EXPECT_NE(error.find(":2: want 'date YEAR MONTH DAY', a real day of the years 1970 to "
                                 "9999"),
                      std::string::npos)
                << error;
        }
    }
}

TEST(RecordingFlagsTest, RecordAndReplayTakeAFileAndReplayPlaysHeadless) {
    const auto parse = [](std::vector<const char*> args, std::string& error) {
        // The parser gets a full argv, so the program's name has to stand in front of the flags.
        args.insert(args.begin(), "bulwark");
        return parseDesktopFlags(static_cast<int>(args.size()), args.data(), error);
    };
    std::string error;
    auto o = parse({"--record", "run.rec"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->record, "run.rec");
    o = parse({"--headless", "--replay=run.rec", "--screenshot", "end.png"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->replay, "run.rec");
    // 0 means that the flags set no limit; the next check shows that an explicit --frames is kept
    // beside --replay.
    EXPECT_EQ(o->frames, 0) << "a replay lasts as long as its recording";
    EXPECT_EQ(parse({"--headless", "--replay", "a", "--frames", "9"}, error)->frames, 9);
    o = parse({"--record", "run.rec", "--level", "2-3"}, error);
    ASSERT_TRUE(o) << error << ": a battle opened directly can be recorded";
    EXPECT_EQ(o->levelScene, 2);

    // The case with both --record and --replay names one file, "a", for the two; with different
    // files the pair is accepted, and the test below runs the program that way. The level case is
    // refused because a replay takes its battle from the recording.
    const std::vector<std::vector<const char*>> bad = {
        {"--replay", "a.rec"},       {"--record"},
        {"--headless", "--replay="}, {"--record", "a", "--headless", "--replay", "a"},
        {"--record", "a", "--demo"}, {"--headless", "--replay", "a", "--level", "1-1"},
    };
    for (const auto& args : bad) {
        // Cleared so that a message left by the case before cannot pass for this one's.
        error.clear();
        EXPECT_FALSE(parse(args, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

TEST(ReplayProgramTest, AReplayRecordedAgainEndsInTheSameStateAndFrame) {
    TempFolder temp;
    const InputRecording journey = firstBattleJourney();
    std::string error;
    ASSERT_TRUE(writeRecording(temp / "journey.rec", journey, error)) << error;

    // The scripted journey, replayed and recorded at the same time.
    const ProgramRun first =
        runProgram("--headless --replay '" + (temp / "journey.rec") + "' --record '" +
                       (temp / "again.rec") + "' --screenshot '" + (temp / "first.png") + "'",
                   temp);
    ASSERT_EQ(first.status, 0) << first.err;
    ASSERT_EQ(stateOf(first).size(), 16u) << first.out;
    auto again = readRecording(temp / "again.rec", error);
    ASSERT_TRUE(again) << error;
    // What a replay records is the input it was fed, so events, frame count and date must equal
    // the journey's exactly.
    EXPECT_EQ(again->events, journey.events);
    EXPECT_EQ(again->frames, journey.frames);
    EXPECT_EQ(again->date, journey.date);
    EXPECT_EQ(again->settings, "") << "a replay starts from the recorded settings only";

    // Its recording, replayed drawing every frame: the same game state and the same last frame,
    // pixel for pixel (the first run drew only that frame).
    const ProgramRun second = runProgram("--headless --draw-all --replay '" + (temp / "again.rec") +
                                             "' --screenshot '" + (temp / "second.png") + "'",
                                         temp);
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(stateOf(second), stateOf(first));
    eng::Image a, b;
    ASSERT_TRUE(eng::Image::loadFile(temp / "first.png", a));
    ASSERT_TRUE(eng::Image::loadFile(temp / "second.png", b));
    EXPECT_EQ(a.width, b.width);
    EXPECT_TRUE(a.rgba == b.rgba) << "the last frames differ";

    // The hash sees the game: the journey cut short, or without its input, ends elsewhere.
    const ProgramRun cut = runProgram("--headless --replay '" + (temp / "journey.rec") +
                                          "' --frames " + std::to_string(journey.frames - 400),
                                      temp);
    // This run must end well too: --frames stops the replay 400 frames before the end of its
    // recording, and only the state may differ.
    ASSERT_EQ(cut.status, 0) << cut.err;
    EXPECT_NE(stateOf(cut), stateOf(first));
    // The copy keeps the journey's date, settings and frame count, so the missing input is the
    // only thing that can change the final state.
    InputRecording idle = journey;
    idle.events.clear();
    ASSERT_TRUE(writeRecording(temp / "idle.rec", idle, error)) << error;
    const ProgramRun still = runProgram("--headless --replay '" + (temp / "idle.rec") + "'", temp);
    ASSERT_EQ(still.status, 0) << still.err;
    EXPECT_NE(stateOf(still), stateOf(first));
}

TEST(ReplayProgramTest, ARecordingOfABattleOpenedDirectlyReplaysThatBattle) {
    TempFolder temp;
    // The data folder is a new one inside the temporary folder, so no earlier save can influence
    // the battle.
    const ProgramRun direct =
        runProgram("--headless --level 2-3 --frames 200 --data-dir '" + (temp / "data") +
                       "' --record '" + (temp / "battle.rec") + "'",
                   temp);
    ASSERT_EQ(direct.status, 0) << direct.err;
    const std::string recorded = readWhole(temp / "battle.rec");
    // The line breaks on both sides make sure it is a whole line. This must be an ASSERT, as the
    // erase further down relies on the line being there.
    ASSERT_NE(recorded.find("\nlevel 2-3\n"), std::string::npos) << recorded;

    const ProgramRun replay =
        runProgram("--headless --replay '" + (temp / "battle.rec") + "'", temp);
    ASSERT_EQ(replay.status, 0) << replay.err;
    EXPECT_EQ(stateOf(replay), stateOf(direct));
    // No --frames is given to the replay, so the 200 comes from the recording's end line. The
    // space after it keeps a number such as 2000 from matching.
    EXPECT_NE(replay.out.find("frames 200 "), std::string::npos) << replay.out;

    // The same recording without its level line, as older recordings are: the game's start.
    std::string old = recorded;
    // Ten characters: the nine of "level 2-3" and its line break, so no empty line is left behind.
    old.erase(old.find("level 2-3\n"), 10);
    writeWhole(temp / "old.rec", old);
    const ProgramRun fromStart =
        runProgram("--headless --replay '" + (temp / "old.rec") + "'", temp);
    ASSERT_EQ(fromStart.status, 0) << fromStart.err;
    EXPECT_NE(stateOf(fromStart), stateOf(direct));
}

TEST(ReplayProgramTest, ABrokenRecordingEndsTheProgramWithTheReason) {
    TempFolder temp;
    const struct {
        const char* text;
        const char* reason;
    } cases[] = {
        {"bulwark-recording 1\ndate 2026 6 15\nsettings 0\n\nevent x\n", "bad.rec:5: want 'event"},
        {"bulwark-recording 1\ndate -2147483648 1 1\nsettings 0\n\nend 60\n",
         "bad.rec:2: want 'date"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        writeWhole(temp / "bad.rec", c.text);
        const ProgramRun run = runProgram("--headless --replay '" + (temp / "bad.rec") + "'", temp);
        // A refused recording ends the program with exit code 2, and the reason on standard error
        // names the file and the line.
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    }
}

// ---- The replay's temporary data folder ------------------------------------------------------

// Entries left in `folder`.
std::vector<std::string> entriesOf(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty list and no exception. An
    // empty answer thus proves that nothing was left only where the folder exists, which the tests
    // ensure with mkdir.
    for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
        names.push_back(e.path().filename().string());
    }
    return names;
}

// Whether a replay folder holding the settings has appeared in `tmp`.
bool replayFolderIsUp(const std::string& tmp) {
    // The folder's name is not known in advance, so each entry is tried. Waiting for the settings
    // file, not just the folder, means that the replay has begun to fill it.
    for (const std::string& name : entriesOf(tmp)) {
        if (std::filesystem::exists(tmp + "/" + name + "/UserDefault.xml")) {
            return true;
        }
    }
    return false;
}

// Waits for `child` up to a minute (then kills it); answers its wait status, -1 when it hung.
int waitFor(pid_t child) {
    int status = 0;
    // 6000 tries 10 ms apart make the minute. WNOHANG lets waitpid return 0 at once while the
    // child still runs.
    for (int i = 0; i < 6000; ++i) {
        const pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) {
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::kill(child, SIGKILL);
    // After SIGKILL the child is certain to end, so this wait may block; it collects the child so
    // that no zombie stays behind.
    waitpid(child, &status, 0);
    return -1;
}

// Used twice: as ways to end the replay, and in the child to reset the handling of these signals.
// SIGKILL is not among them, as no process can catch it.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGABRT,
                                 SIGQUIT, SIGPIPE, SIGUSR1, SIGALRM, SIGTRAP};

// The replay's temporary data folder goes on every way out the program has: the end of the
// recording, a stop signal (the run ends as its own end would), and the fatal signals it can
// catch (which then end it as they would have). The folder is made in TMPDIR.
TEST(ReplayProgramTest, TheTemporaryDataFolderGoesOnEveryWayOut) {
    // 0 stands for no signal: the recording simply reaches its end. With the ten fatal signals
    // this makes 14 runs, each with a folder of its own.
    std::vector<int> ways = {0, SIGTERM, SIGINT, SIGHUP};
    ways.insert(ways.end(), std::begin(kFatalSignals), std::end(kFatalSignals));
    for (const int signal : ways) {
        SCOPED_TRACE(signal == 0 ? std::string("the end") : strsignal(signal));
        TempFolder temp;
        // The recording lies beside `tmp`, not in it, so whatever is found in `tmp` was made by
        // the replay.
        const std::string tmp = temp / "tmp", rec = temp / "run.rec";
        ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
        // 30 frames end by themselves; 100000000 keep the replay running until the signal arrives.
        writeWhole(rec, std::string("bulwark-recording 1\ndate 2026 6 15\nsettings 0\n\nend ") +
                            (signal == 0 ? "30" : "100000000") + "\n");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Set in the child only, so the test's own environment stays as it was.
            setenv("TMPDIR", tmp.c_str(), 1);
            for (const int s : kFatalSignals) {
                // A signal that is ignored stays ignored across exec, and the replay would then
                // outlive it.
                std::signal(s, SIG_DFL); // as a shell starts it, whatever this test's runner set
            }
            ::freopen("/dev/null", "w", stdout);
            ::freopen("/dev/null", "w", stderr); // the sanitizers' reports of a signal sent
            // Started without a shell, so `child` is the program itself and the signal reaches it
            // directly.
            execl(BULWARK_PROGRAM, BULWARK_PROGRAM, "--headless", "--mute", "--replay", rec.c_str(),
                  static_cast<char*>(nullptr));
            // Reached only when execl fails. _exit leaves out the exit handlers and buffered
            // output copied from the test process, and 127 counts as an unclean end below.
            _exit(127);
        }
        if (signal != 0) {
            // Waits up to 30 seconds (3000 times 10 ms). A signal sent before the folder exists
            // would leave nothing to remove, and the check for leftovers would prove nothing.
            for (int i = 0; i < 3000 && !replayFolderIsUp(tmp); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            EXPECT_TRUE(replayFolderIsUp(tmp)) << "the replay did not start";
            ::kill(child, signal);
        }
        const int status = waitFor(child);
        ASSERT_NE(status, -1) << "the replay did not end";
        const bool cleanEnd = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const bool stops = signal == 0 || signal == SIGTERM || signal == SIGINT || signal == SIGHUP;
        // Checks both directions: the end of the recording and the three stop signals must give
        // exit code 0, and a fatal signal must not.
        EXPECT_EQ(cleanEnd, stops) << "wait status " << status;
        EXPECT_EQ(entriesOf(tmp), std::vector<std::string>{});
    }
}

// Ways out that skip every destructor, in a process that has prepared a replay. The session
// lives in a global, as the runner's outlives nothing of these.
ReplaySession* g_endedSession = nullptr;

TEST(ReplaySessionTest, TheTemporaryFolderGoesWhenTheProcessEndsWithoutUnwinding) {
    struct Case {
        const char* what;
        std::function<void()> wayOut;
    };
    // exit() runs the exit handlers but leaves the stack as it is, and terminate() by default
    // aborts with SIGABRT. The session is made with new and not deleted, so its destructor runs in
    // neither case.
    std::vector<Case> cases = {
        {"exit()", [] { std::exit(3); }},
        {"an exception nobody catches", [] { std::terminate(); }},
    };
    // Where an overflow stops the process (the sanitized build), the runtime's report ends it.
    if (dlsym(RTLD_DEFAULT, "__ubsan_handle_add_overflow_abort") != nullptr) {
        cases.push_back({"a sanitizer's report", [] {
                             // volatile makes the program load the value and add to it at run
                             // time, so INT_MAX + 1 overflows there and triggers the report.
                             volatile int top = INT_MAX;
                             top = top + 1;
                         }});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder temp;
        const std::string tmp = temp / "tmp", rec = temp / "run.rec";
        ASSERT_EQ(mkdir(tmp.c_str(), 0700), 0);
        // The settings are the two bytes "ab", and the line break after them ends the block.
        writeWhole(rec, "bulwark-recording 1\ndate 2026 6 15\nsettings 2\nab\nend 30\n");
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            setenv("TMPDIR", tmp.c_str(), 1);
            ::freopen("/dev/null", "w", stderr);
            // There is no exec here: the child goes on as a copy of the test and uses the session
            // directly, so the way out is taken in the very process that owns the folder.
            DesktopOptions options;
            options.headless = true;
            options.replay = rec;
            std::string error;
            g_endedSession = new ReplaySession;
            // prepare() also writes to the options: afterwards `dataDir` names the temporary
            // folder, which must already hold the settings file.
            if (!g_endedSession->prepare(options, error) ||
                !std::filesystem::exists(options.dataDir + "/UserDefault.xml")) {
                // Codes from 100 up are kept for failures of the test itself: 100 when the
                // preparation failed, 101 when the way out came back. _exit keeps these from
                // running the exit handlers.
                _exit(100);
            }
            // What a run leaves in it, a folder included.
            std::filesystem::create_directories(options.dataDir + "/a/b");
            // A file two folders down can only go if the removal works through the whole tree.
            writeWhole(options.dataDir + "/a/b/c", "c");
            c.wayOut();
            _exit(101);
        }
        const int status = waitFor(child);
        ASSERT_NE(status, -1);
        // Exit code 3 and death by a signal both pass here; which of them it was does not matter,
        // only that the way out was really taken.
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) >= 100) << "status " << status;
        EXPECT_EQ(entriesOf(tmp), std::vector<std::string>{});
    }
}

} // namespace

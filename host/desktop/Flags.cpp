/*
 * Turns the command line into a set of options in two stages. A loop reads the arguments one by
 * one, splits off an inline value and checks each value by itself; once all are read, the checks
 * after the loop judge the combinations, so the order of the flags does not matter to them. The
 * first problem in either stage ends the parse with a message in `error` and an empty result. The
 * usage text stands apart from the parser and has to be kept in step with it by hand.
 */
#include "host/desktop/Flags.h"

#include <charconv>
#include <cstring>

namespace {

// Accepts a decimal number only if it fills the whole string and lies in lo..hi, both ends
// included. "12x" fails because reading stops before the end, and an empty or overflowing number
// fails through `ec`. `out` is written only on success, so a caller's default survives a bad
// value.
bool parseInt(const std::string& s, int lo, int hi, int& out) {
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) {
        return false;
    }
    out = v;
    return true;
}

} // namespace

std::string desktopUsage(const char* program) {
    std::string p = program ? program : "bulwark";
    // The level ranges, the accepted renderer names and the headless frame count below repeat what
    // parseDesktopFlags enforces; change both together.
    return "usage: " + p +
           " [--data-dir DIR] [--content DIR] [--fullscreen] [--size WxH] [--mute]\n"
           "       [--level S-L] [--headless --frames N --screenshot FILE.png] [--demo] [--help]\n"
           "       [--record FILE] [--headless --replay FILE] [--headless --draw-all]\n"
           "       [--renderer NAME]\n"
           "  --data-dir DIR     folder for saved settings (default: the per-user data folder)\n"
           "  --content DIR      folder of the game's content (default: 'content' next to the "
           "program)\n"
           "  --fullscreen       start fullscreen (F11 toggles)\n"
           "  --size WxH         window size in pixels (default 800x480)\n"
           "  --mute             start with music and effects silent\n"
           "  --level S-L        open a battle directly: scene S 1..5, level L 1..8 (e.g. 1-1)\n"
           "  --headless         no window and no audio device; simulated time, 1/60 s a frame\n"
           "  --frames N         stop after N frames (headless default: 1)\n"
           "  --screenshot FILE  save the last frame as PNG\n"
           "  --draw-all         headless, draw every frame (by default only the frames looked\n"
           "                     at, such as the screenshot, are drawn; the game runs the same)\n"
           "  --record FILE      write every input event with its frame number to FILE (time\n"
           "                     then advances 1/60 s a frame in the window too), and the\n"
           "                     --level the run opens\n"
           "  --replay FILE      play a recording back headless, from the settings, date and\n"
           "                     level it started with, for its frames; prints the final game\n"
           "                     state hash\n"
           "  --renderer NAME    what draws: auto (default: headless and where the only\n"
           "                     OpenGL runs on the CPU the software device, on a real GPU\n"
           "                     gles), software or gles\n"
           "  --demo             show the engine demo scene\n"
           "  --help, -h         show this text\n";
}

// Starts at argv[1], as argv[0] is the program's name. `error` is written only on failure. A
// valued flag given twice keeps its last value, and --help does not stop the parse: a bad flag
// after it still fails.
std::optional<DesktopOptions> parseDesktopFlags(int argc, const char* const* argv,
                                                std::string& error) {
    DesktopOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        bool inlineValue = false;
        // Splits at the first '=', so "--content=a=b" gives the value "a=b". Arguments without the
        // leading "--" stay whole, which makes "-h=1" an unknown flag.
        if (auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        // Without an inline value this takes the next argument, whatever it looks like, and moves
        // `i` past it so that the loop does not read it as a flag. "--size --mute" therefore fails
        // on the size "--mute".
        auto needValue = [&]() -> bool {
            if (inlineValue) {
                return true;
            }
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            value = argv[++i];
            return true;
        };
        // Without this refusal "--mute=0" would switch mute on, since the value of a plain switch
        // is never looked at.
        auto noValue = [&]() -> bool {
            if (inlineValue) {
                error = arg + " takes no value";
                return false;
            }
            return true;
        };
        // A flag added to this condition also needs its own arm in the assignment below, whose
        // last arm, the screenshot, takes whatever the others do not match.
        if (arg == "--data-dir" || arg == "--content" || arg == "--screenshot" ||
            arg == "--record" || arg == "--replay") {
            if (!needValue()) {
                return std::nullopt;
            }
            // Reached by "--record=" or an empty argument. An empty path has to be refused because
            // the checks after the loop read an empty `record` or `replay` as a flag not given.
            if (value.empty()) {
                error = arg + " needs a non-empty value";
                return std::nullopt;
            }
            (arg == "--data-dir"  ? o.dataDir
             : arg == "--content" ? o.contentDir
             : arg == "--record"  ? o.record
             : arg == "--replay"  ? o.replay
                                  : o.screenshot) = value;
        } else if (arg == "--renderer") {
            if (!needValue()) {
                return std::nullopt;
            }
            if (value != "auto" && value != "software" && value != "gles") {
                error = "--renderer wants auto, software or gles (got '" + value + "')";
                return std::nullopt;
            }
            o.renderer = value;
        } else if (arg == "--size") {
            if (!needValue()) {
                return std::nullopt;
            }
            // "1280x768" splits into 1280 and 768. Only the first 'x' counts, so "800x600x2"
            // leaves "600x2" for the height, which parseInt refuses.
            auto x = value.find('x');
            if (x == std::string::npos || !parseInt(value.substr(0, x), 16, 16384, o.width) ||
                !parseInt(value.substr(x + 1), 16, 16384, o.height)) {
                error = "--size wants WxH with each side 16..16384, e.g. 1280x768 (got '" + value +
                        "')";
                return std::nullopt;
            }
            o.sizeGiven = true;
        } else if (arg == "--level") {
            if (!needValue()) {
                return std::nullopt;
            }
            // "2-3" gives scene 2, level 3. Both ranges start at 1, which leaves scene 0 to mean
            // that no level was asked for.
            auto dash = value.find('-');
            if (dash == std::string::npos || !parseInt(value.substr(0, dash), 1, 5, o.levelScene) ||
                !parseInt(value.substr(dash + 1), 1, 8, o.levelNumber)) {
                o.levelScene = o.levelNumber = 0;
                error = "--level wants S-L with scene S 1..5 and level L 1..8, e.g. 1-1 (got '" +
                        value + "')";
                return std::nullopt;
            }
        } else if (arg == "--frames") {
            if (!needValue()) {
                return std::nullopt;
            }
            // The lower limit of 1 keeps 0 free as the sign that no frame count was given.
            if (!parseInt(value, 1, 100000000, o.frames)) {
                error = "--frames wants a positive whole number (got '" + value + "')";
                return std::nullopt;
            }
        } else if (arg == "--fullscreen" || arg == "--mute" || arg == "--headless" ||
                   arg == "--draw-all" || arg == "--demo" || arg == "--help" || arg == "-h") {
            if (!noValue()) {
                return std::nullopt;
            }
            // The last arm serves both --help and -h.
            bool& flag = arg == "--fullscreen" ? o.fullscreen
                         : arg == "--mute"     ? o.mute
                         : arg == "--headless" ? o.headless
                         : arg == "--draw-all" ? o.drawAll
                         : arg == "--demo"     ? o.demo
                                               : o.help;
            flag = true;
        } else {
            error = "unknown flag '" + arg + "'";
            return std::nullopt;
        }
    }
    // These checks run in order and the first that fails supplies the message: a replay with
    // --level but without --headless is told about --headless.
    if (!o.replay.empty() && !o.headless) {
        error = "--replay plays headless: add --headless";
        return std::nullopt;
    }
    if ((!o.replay.empty() || !o.record.empty()) && o.demo) {
        error = "--record and --replay run the game, not the --demo scene";
        return std::nullopt;
    }
    if (!o.replay.empty() && o.levelScene != 0) {
        error = "--replay opens the level its recording opened: leave out --level";
        return std::nullopt;
    }
    // The first test keeps two absent flags, both empty, from counting as the same file. Recording
    // during a replay passes when the names differ.
    if (!o.record.empty() && o.record == o.replay) {
        error = "--record and --replay name the same file";
        return std::nullopt;
    }
    // "--headless" alone gives 1 frame and "--headless --frames 5" keeps 5; a window run without
    // --frames stays at 0.
    if (o.headless && o.frames == 0 && o.replay.empty()) {
        o.frames = 1; // a replay lasts as long as its recording unless --frames says otherwise
    }
    if (o.demo && o.levelScene != 0) {
        error = "--level opens a battle of the game, not of the --demo scene";
        return std::nullopt;
    }
    if (o.drawAll && !o.headless) {
        error = "--draw-all is for --headless runs (a window draws every frame)";
        return std::nullopt;
    }
    if (o.headless && o.fullscreen) {
        error = "--fullscreen makes no sense with --headless";
        return std::nullopt;
    }
    return o;
}

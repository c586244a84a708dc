#pragma once

#include <optional>
#include <string>

/// What the desktop program was asked to do.
struct DesktopOptions {
    std::string dataDir;    ///< --data-dir: the writable data folder ("" = the per-user folder)
    std::string contentDir; ///< --content: the content folder ("" = "content" next to the program)
    bool fullscreen = false;
    int width = 800; ///< --size WxH: window size in pixels
    int height = 480;
    bool sizeGiven = false;
    bool mute = false;
    bool headless = false;
    int frames = 0;         ///< --frames N: stop after N frames (0 = run until the game ends)
    std::string screenshot; ///< --screenshot FILE.png: save the last frame
    bool drawAll = false;   ///< --draw-all: headless, draw every frame (else only those looked at)
    bool demo = false;      ///< --demo: show the engine demo instead of the game
    int levelScene = 0;     ///< --level S-L: open scene S (1 … 5), level L (1 … 8); 0 = none
    int levelNumber = 0;
    std::string record; ///< --record FILE: write every input event with its frame number
    std::string replay; ///< --replay FILE: play a recording back (headless only)
    std::string renderer = "auto"; ///< --renderer: auto, software, gles or sdl
    bool help = false;
};

/// The usage text.
std::string desktopUsage(const char* program);

/// Parses the command line; on a bad flag answers nothing and sets error to a one-line reason.
std::optional<DesktopOptions> parseDesktopFlags(int argc, const char* const* argv,
                                                std::string& error);

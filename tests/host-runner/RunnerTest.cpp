#include "engine/Image.h"
#include "host/desktop/Flags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

std::optional<DesktopOptions> parse(std::vector<const char*> args, std::string* error = nullptr) {
    args.insert(args.begin(), "bulwark");
    std::string e;
    auto o = parseDesktopFlags(static_cast<int>(args.size()), args.data(), e);
    if (error) {
        *error = e;
    }
    return o;
}

TEST(FlagsTest, GoodCommandLines) {
    auto o = parse({"--data-dir", "/tmp/d", "--content=/c", "--size", "1280x720", "--mute",
                    "--fullscreen", "--frames", "5"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->contentDir, "/c");
    EXPECT_EQ(o->width, 1280);
    EXPECT_EQ(o->height, 720);
    EXPECT_TRUE(o->mute && o->fullscreen && !o->headless);
    EXPECT_EQ(o->frames, 5);

    o = parse({"--headless", "--screenshot", "shot.png", "--demo"});
    ASSERT_TRUE(o);
    EXPECT_TRUE(o->headless && o->demo);
    EXPECT_EQ(o->frames, 1) << "headless runs one frame unless told";
    EXPECT_EQ(o->screenshot, "shot.png");
    EXPECT_TRUE(parse({"--help"})->help);

    o = parse({"--level", "5-8"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->levelScene, 5);
    EXPECT_EQ(o->levelNumber, 8);
    EXPECT_EQ(parse({"--level=1-1"})->levelScene, 1);
    EXPECT_EQ(parse({})->levelScene, 0) << "no level: the game starts as usual";
}

TEST(FlagsTest, BadCommandLinesAreRefusedWithAReason) {
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},
        {"--size", "800"},
        {"--size", "0x480"},
        {"--size", "800x480x2"},
        {"--frames", "-3"},
        {"--frames", "ten"},
        {"--frames"},
        {"--data-dir"},
        {"--content="},
        {"--mute=yes"},
        {"--headless", "--fullscreen"},
        {"stray"},
        {"--level", "0-1"},
        {"--level", "6-1"},
        {"--level", "1-9"},
        {"--level", "1"},
        {"--level", "1-1-1"},
        {"--level", "1-1", "--demo"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parse(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

int run(const std::string& args) {
    std::string cmd = std::string(BULWARK_PROGRAM) + " " + args + " >/dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramTest, HeadlessRunWritesAnEightHundredByFourEightyScreenshot) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bulwark-run-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string shot = (dir / "shot.png").string();
    ASSERT_EQ(run("--headless --demo --frames 30 --data-dir " + (dir / "data").string() +
                  " --screenshot " + shot),
              0);
    eng::Image img;
    ASSERT_TRUE(eng::Image::loadFile(shot, img));
    EXPECT_EQ(img.width, 800);
    EXPECT_EQ(img.height, 480);
    // The demo draws something: not a single colour.
    eng::Color4B first = img.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < img.height && !varied; y += 7) {
        for (int x = 0; x < img.width && !varied; x += 7) {
            varied = !(img.pixel(x, y) == first);
        }
    }
    EXPECT_TRUE(varied);
    EXPECT_TRUE(fs::is_directory(dir / "data")) << "the data folder is made";
    fs::remove_all(dir);
}

TEST(ProgramTest, WindowRunnerDrawsAndCapturesOnTheDummyVideoDriver) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("bulwark-win-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string shot = (dir / "win.png").string();
    // Windowed (real time, paced) for a few frames, at a size other than the design size.
    ASSERT_EQ(run("--demo --mute --frames 5 --size 400x240 --data-dir " + (dir / "data").string() +
                  " --screenshot " + shot),
              0);
    eng::Image img;
    ASSERT_TRUE(eng::Image::loadFile(shot, img));
    EXPECT_EQ(img.width, 400);
    EXPECT_EQ(img.height, 240);
    fs::remove_all(dir);
}

TEST(ProgramTest, BadFlagsExitWithStatusTwo) {
    EXPECT_EQ(run("--no-such-flag"), 2);
    EXPECT_EQ(run("--help"), 0);
}

} // namespace

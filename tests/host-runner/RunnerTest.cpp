#include "engine/Image.h"
#include "engine/UserDefault.h"
#include "engine/backend/sdl/SdlPlatform.h"
#include "host/desktop/Flags.h"
#include "host/desktop/RendererChoice.h"
#include "tests/support/PixelDiff.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using bulwark::test::TempFolder;
namespace fs = std::filesystem;

namespace {

std::optional<DesktopOptions> parse(std::vector<const char*> args, std::string* error = nullptr) {
    // The parser expects a full argument vector, so a program name goes in front. The reason is
    // copied out on success too; an empty optional is what marks a refusal.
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
    EXPECT_FALSE(o->drawAll) << "headless draws only the frames looked at unless told";
    EXPECT_TRUE(parse({"--headless", "--draw-all"})->drawAll);
    EXPECT_TRUE(parse({"--help"})->help);

    o = parse({"--level", "5-8"});
    ASSERT_TRUE(o);
    EXPECT_EQ(o->levelScene, 5);
    EXPECT_EQ(o->levelNumber, 8);
    EXPECT_EQ(parse({"--level=1-1"})->levelScene, 1);
    EXPECT_EQ(parse({})->levelScene, 0) << "no level: the game starts as usual";

    EXPECT_EQ(parse({})->renderer, "auto");
    for (const char* name : {"auto", "software", "gles"}) {
        EXPECT_EQ(parse({"--renderer", name})->renderer, name);
    }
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
        {"--draw-all"},
        {"--headless", "--draw-all=yes"},
        {"stray"},
        {"--level", "0-1"},
        {"--level", "6-1"},
        {"--level", "1-9"},
        {"--level", "1"},
        {"--level", "1-1-1"},
        {"--level", "1-1", "--demo"},
        {"--renderer", "opengl"},
        {"--renderer", "sdl"},
        {"--renderer"},
    };
    for (const auto& args : bad) {
        std::string error;
        EXPECT_FALSE(parse(args, &error)) << args[0];
        EXPECT_FALSE(error.empty()) << args[0];
    }
}

// The software device where the only OpenGL runs on the CPU or there is none, the GPU where
// there is a real one; the flag overrides; the probe runs only when its answer matters.
TEST(RendererChoiceTest, AutoPicksByTheMachinesOpenGlAndTheFlagOverrides) {
    const eng::sdl::GpuInfo none, llvmpipe{true, true, "llvmpipe (LLVM 15.0.6, 256 bits)"},
        gpu{true, false, "AMD Radeon RX 6600"};
    struct Case {
        const char* flag;
        bool headless;
        eng::sdl::GpuInfo gpu;
        std::optional<RendererKind> want;
        bool probed;
    };
    const Case cases[] = {
        {"auto", false, llvmpipe, RendererKind::Software, true},
        {"auto", false, none, RendererKind::Software, true},
        {"auto", false, gpu, RendererKind::Gles, true},
        {"auto", true, gpu, RendererKind::Software, false},
        {"software", false, gpu, RendererKind::Software, false},
        {"gles", false, llvmpipe, RendererKind::Gles, false},
        {"gles", true, none, RendererKind::Gles, false},
    };
    for (const Case& c : cases) {
        bool probed = false;
        std::string error;
        auto got = chooseRenderer(
            c.flag, c.headless,
            [&] {
                probed = true;
                return c.gpu;
            },
            error);
        EXPECT_EQ(got, c.want) << c.flag << " headless " << c.headless << " on " << c.gpu.renderer;
        EXPECT_EQ(probed, c.probed) << c.flag;
        EXPECT_EQ(error.empty(), c.want.has_value()) << c.flag << ": " << error;
    }
}

TEST(RendererChoiceTest, SoftwareRasterisersAreToldFromGpus) {
    for (const char* cpu :
         {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Software Rasterizer", "GDI Generic"}) {
        EXPECT_TRUE(eng::sdl::isSoftwareRasteriser(cpu)) << cpu;
    }
    for (const char* gpu :
         {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", "NVIDIA GeForce GTX 1080/PCIe/SSE2",
          "Mesa Intel(R) UHD Graphics 620"}) {
        EXPECT_FALSE(eng::sdl::isSoftwareRasteriser(gpu)) << gpu;
    }
}

int run(const std::string& args) {
    std::string cmd = std::string(BULWARK_PROGRAM) + " " + args + " >/dev/null 2>&1";
    // std::system answers a wait status, not the exit code; on Linux an exit with 2 arrives as
    // 512. It has to be unpacked before it can be compared.
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the program with its output in `output`; answers the exit status (-1 on a signal).
int runLogged(const std::string& args, std::string& output, const std::string& env = "") {
    // The log gets a folder of its own, apart from the test's, and is read before that folder goes
    // out of scope. env is raw shell text put before the program, so it can be a variable
    // assignment or a whole "cd … &&".
    TempFolder folder("bulwark-out");
    const fs::path log = folder / "log.txt";
    std::string cmd =
        env + " " + std::string(BULWARK_PROGRAM) + " " + args + " >'" + log.string() + "' 2>&1";
    int status = std::system(cmd.c_str());
    output = readFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProgramTest, HeadlessRunWritesAnEightHundredByFourEightyScreenshot) {
    TempFolder folder("bulwark-run");
    const fs::path& dir = folder.path();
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
    // Every seventh pixel in both directions is enough, at most 115 by 69 samples, and the search
    // ends at the first one that differs from the corner.
    for (int y = 0; y < img.height && !varied; y += 7) {
        for (int x = 0; x < img.width && !varied; x += 7) {
            varied = !(img.pixel(x, y) == first);
        }
    }
    EXPECT_TRUE(varied);
    EXPECT_TRUE(fs::is_directory(dir / "data")) << "the data folder is made";
}

// --renderer gles headless draws with the GLES device on an EGL context of its own, the same
// picture as the software device within the devices' tolerance.
TEST(ProgramTest, HeadlessGlesRunDrawsWhatTheSoftwareDeviceDraws) {
    TempFolder folder("bulwark-gles");
    const fs::path& dir = folder.path();
    eng::Image shots[2];
    const char* renderers[2] = {"software", "gles"};
    for (int i = 0; i < 2; ++i) {
        std::string shot = (dir / (std::string(renderers[i]) + ".png")).string();
        ASSERT_EQ(run("--headless --renderer " + std::string(renderers[i]) +
                      " --level 1-1 --frames 40 --data-dir " + (dir / renderers[i]).string() +
                      " --screenshot " + shot),
                  0)
            << renderers[i];
        ASSERT_TRUE(eng::Image::loadFile(shot, shots[i]));
    }
    bulwark::test::PixelDiff d = bulwark::test::comparePixels(shots[0], shots[1], 8);
    EXPECT_LE(d.share(), 0.005) << d.differing << " pixels differ";
}

TEST(ProgramTest, WindowRunnerDrawsAndCapturesOnTheDummyVideoDriver) {
    TempFolder folder("bulwark-win");
    const fs::path& dir = folder.path();
    std::string shot = (dir / "win.png").string();
    // Windowed (real time, paced) for a few frames, at a size other than the design size.
    ASSERT_EQ(run("--demo --mute --frames 5 --size 400x240 --data-dir " + (dir / "data").string() +
                  " --screenshot " + shot),
              0);
    eng::Image img;
    ASSERT_TRUE(eng::Image::loadFile(shot, img));
    // The picture has the size of the window, not the 800 by 480 of the design.
    EXPECT_EQ(img.width, 400);
    EXPECT_EQ(img.height, 240);
}

TEST(ProgramTest, ContentFolderThatCannotBeUsedIsOneClearError) {
    TempFolder folder("bulwark-content");
    std::ofstream(folder / "file") << "not a folder";
    // Mode 0 takes the read right even from the owner. It is given back at the end of the test, so
    // that the temporary folder can be emptied.
    fs::create_directories(folder / "locked");
    ::chmod((folder / "locked").c_str(), 0);
    struct Case {
        fs::path content;
        const char* reason;
    };
    std::vector<Case> cases = {
        {folder / "absent", "does not exist"},
        {folder / "file", "is not a folder"},
    };
    if (::geteuid() != 0) { // root reads any folder
        cases.push_back({folder / "locked", "cannot be read"});
    }
    for (const Case& c : cases) {
        std::string output;
        EXPECT_EQ(runLogged("--headless --content '" + c.content.string() + "' --data-dir '" +
                                (folder / "data").string() + "'",
                            output),
                  1)
            << c.content;
        // The message has to name the folder as it was given and the matching reason, so a general
        // failure with status 1 is not enough.
        EXPECT_NE(output.find("content folder '" + c.content.string() + "' " + c.reason),
                  std::string::npos)
            << output;
    }
    ::chmod((folder / "locked").c_str(), 0700);
}

TEST(ProgramTest, RelativeDataFolderIsResolvedAtStartUp) {
    // The demo writes its generated art into the data folder and loads it from there.
    TempFolder folder("bulwark-rel");
    std::string output;
    const std::string shot = (folder / "shot.png").string();
    // The shell changes into the temporary folder first, so the bare name "data" means a folder
    // there.
    EXPECT_EQ(runLogged("--headless --demo --frames 2 --data-dir data --screenshot '" + shot + "'",
                        output, "cd '" + folder.path().string() + "' &&"),
              0)
        << output;
    EXPECT_TRUE(fs::is_directory(folder / "data"));
    EXPECT_EQ(output.find("missing"), std::string::npos) << output;
}

TEST(ProgramTest, MutedStartOpensNoAudioDevice) {
    // An audio driver that does not exist: opening the device fails and says so.
    TempFolder folder("bulwark-mute");
    // Both runs share these arguments and the same broken driver, so --mute is the only
    // difference. The first proves that a failed device is reported without ending the program;
    // without it, silence in the second would prove nothing.
    const std::string args = "--demo --frames 2 --data-dir '" + (folder / "data").string() + "'";
    std::string output;
    EXPECT_EQ(runLogged(args, output, "SDL_AUDIODRIVER=none-such"), 0) << output;
    EXPECT_NE(output.find("audio"), std::string::npos) << "the unmuted start tries the device";
    EXPECT_EQ(runLogged(args + " --mute", output, "SDL_AUDIODRIVER=none-such"), 0) << output;
    EXPECT_EQ(output.find("audio"), std::string::npos) << output;
}

// Puts stray entries of one kind (a FIFO or a folder) at the names the settings' temporary
// files take: the fixed name of older versions and the first names of process `pid`.
void putStraysAtTemporaryNames(const fs::path& settings, bool fifo, pid_t pid) {
    std::vector<std::string> names = {settings.string() + ".tmp"};
    for (const std::string& base : {settings.string(), settings.string() + ".bak"}) {
        for (int n = 0; n < 4; ++n) {
            names.push_back(base + ".tmp-" + std::to_string(pid) + "-" + std::to_string(n));
        }
    }
    for (const std::string& name : names) {
        if (fifo) {
            ::mkfifo(name.c_str(), 0644);
        } else {
            ::mkdir(name.c_str(), 0755);
        }
    }
}

// SIGTERM, Ctrl-C and SIGHUP (the terminal closed) end a run as its own end would: status 0,
// settings flushed; also when stray entries sit where the settings' temporary files go (a FIFO
// there once blocked the writer for good, and the run then ignored every signal).
TEST(ProgramTest, RunStopsCleanlyOnSigtermSigintAndSighup) {
    struct Case {
        int signal;
        const char* strays; // "", "fifo" or "folder"
        bool windowed;      // on SDL's dummy video driver
    };
    const Case cases[] = {
        {SIGTERM, "", false},     {SIGINT, "", false},       {SIGHUP, "", false},
        {SIGTERM, "fifo", false}, {SIGINT, "folder", false}, {SIGHUP, "", true},
        {SIGTERM, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + " " + c.strays + (c.windowed ? " windowed" : ""));
        TempFolder folder("bulwark-sig");
        const fs::path settings = folder / eng::UserDefault::kFileName;
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string data = folder.path().string();
            if (*c.strays != '\0') {
                putStraysAtTemporaryNames(settings, c.strays[0] == 'f', getpid()); // exec keeps it
            }
            ::freopen("/dev/null", "w", stdout);
            if (c.windowed) {
                setenv("SDL_VIDEODRIVER", "dummy", 1);
                execl(BULWARK_PROGRAM, BULWARK_PROGRAM, "--mute", "--data-dir", data.c_str(),
                      static_cast<char*>(nullptr));
                _exit(127);
            }
            execl(BULWARK_PROGRAM, BULWARK_PROGRAM, "--headless", "--mute", "--frames", "100000000",
                  "--data-dir", data.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The first start stores its defaults at once (the handlers are in place by then).
        for (int i = 0; i < 3000 && !fs::exists(settings); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ::kill(child, c.signal);
        int status = 0;
        pid_t ended = 0;
        for (int i = 0; i < 3000 && ended == 0; ++i) {
            ended = waitpid(child, &status, WNOHANG);
            if (ended == 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (ended == 0) {
            ::kill(child, SIGKILL);
            waitpid(child, &status, 0);
            FAIL() << "the run ignored the signal";
        }
        ASSERT_EQ(ended, child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        eng::UserDefault store(settings.string());
        EXPECT_EQ(store.getInteger("g_GameMoney", -1), 1000);
    }
}

// Where descriptor fd of process pid leads ("" while it is closed).
std::string descriptorTarget(pid_t pid, int fd) {
    std::error_code ec;
    fs::path target =
        fs::read_symlink("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd), ec);
    return ec ? std::string() : target.string();
}

// Started with the standard streams closed, a program opens them on /dev/null before anything
// else: otherwise the next file it opens (the settings, a recording) takes number 2, and log
// lines land in it.
TEST(ProgramTest, ClosedStandardStreamsAreOpenedOnDevNull) {
    struct Case {
        const char* program;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {BULWARK_PROGRAM, {"--headless", "--mute", "--frames", "100000000"}},
        {BULWARK_BOT_PROGRAM, {"--level", "1-1", "--tries", "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        TempFolder folder("bulwark-fds");
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), c.program);
        args.insert(args.end(), {"--data-dir", folder.path().string()});
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::vector<char*> argv;
            for (std::string& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            ::close(0), ::close(1), ::close(2);
            execv(c.program, argv.data());
            _exit(127);
        }
        // Once the settings are stored, start-up is long past.
        const fs::path settings = folder / eng::UserDefault::kFileName;
        for (int i = 0; i < 3000 && !fs::exists(settings); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        for (int fd = 0; fd <= 2; ++fd) {
            EXPECT_EQ(descriptorTarget(child, fd), "/dev/null") << "descriptor " << fd;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
    }
}

// Without --data-dir the settings go to the per-user data folder; an empty or relative
// XDG_DATA_HOME or HOME counts as unset (an empty HOME once put them at the root of the file
// system, a relative one in whatever folder the program ran from).
TEST(ProgramTest, PerUserDataFolderPassesOverEmptyAndRelativeValues) {
    struct Case {
        const char* name;
        const char* xdg;  // XDG_DATA_HOME: null unset, "{tmp}" stands for the test's folder
        const char* home; // HOME, the same
        const char* data; // where the settings go, below the test's folder
    };
    const Case cases[] = {
        {"HOME alone", nullptr, "{tmp}", ".local/share/bulwark/bulwark"},
        {"XDG_DATA_HOME", "{tmp}/xdg", "{tmp}", "xdg/bulwark/bulwark"},
        {"XDG_DATA_HOME and an empty HOME", "{tmp}/xdg", "", "xdg/bulwark/bulwark"},
        {"empty XDG_DATA_HOME", "", "{tmp}", ".local/share/bulwark/bulwark"},
        {"relative XDG_DATA_HOME", "share", "{tmp}", ".local/share/bulwark/bulwark"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder("bulwark-home");
        const fs::path cwd = folder / "cwd";
        fs::create_directory(cwd);
        auto value = [&](const char* v) {
            std::string s = v;
            if (size_t at = s.find("{tmp}"); at != std::string::npos) {
                s.replace(at, 5, folder.path().string());
            }
            return "'" + s + "'";
        };
        std::string env = "cd '" + cwd.string() + "' && env -u XDG_DATA_HOME";
        if (c.xdg != nullptr) {
            env += " XDG_DATA_HOME=" + value(c.xdg);
        }
        env += " HOME=" + value(c.home);
        std::string output;
        ASSERT_EQ(runLogged("--headless --mute --frames 2", output, env), 0) << output;
        EXPECT_TRUE(fs::exists(folder / c.data / eng::UserDefault::kFileName)) << output;
        EXPECT_TRUE(fs::is_empty(cwd)) << "nothing goes to the folder the program ran from";
    }
}

// With no HOME and no home directory for the account, the program refuses to guess a folder:
// one line says so and names --data-dir, and nothing is written. Needs root, to run the program
// as a user the system does not know.
TEST(ProgramTest, NoHomeAtAllIsRefusedWithOneLine) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to take an unknown user id";
    }
    constexpr uid_t kUnknownUser = 54321;
    constexpr int kCannotReachTheBuild = 125;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(fds[0]);
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        if (::setgid(kUnknownUser) != 0 || ::setuid(kUnknownUser) != 0 || ::chdir("/") != 0) {
            _exit(126);
        }
        const std::string content = std::string(BULWARK_TEST_BUILD_DIR) + "/content";
        if (::access(BULWARK_PROGRAM, X_OK) != 0 || ::access(content.c_str(), R_OK | X_OK) != 0) {
            _exit(kCannotReachTheBuild); // a build folder only its owner may enter
        }
        ::setenv("HOME", "", 1);
        ::unsetenv("XDG_DATA_HOME");
        execl(BULWARK_PROGRAM, BULWARK_PROGRAM, "--headless", "--mute", "--frames", "2",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(fds[1]);
    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == kCannotReachTheBuild) {
        GTEST_SKIP() << "another user cannot run the program from this build folder";
    }
    EXPECT_EQ(WEXITSTATUS(status), 1) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_NE(output.find("--data-dir"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists("/.local/share/bulwark"));
}

TEST(ProgramTest, BadFlagsExitWithStatusTwo) {
    EXPECT_EQ(run("--no-such-flag"), 2);
    EXPECT_EQ(run("--help"), 0);
}

} // namespace

// The desktop program: parses the flags and runs the game, or the engine demo, in a window
// or headless.
#include "app/AppDelegate.h"
#include "app/GameData.h"
#include "app/Helpers.h"
#include "app/HostBridge.h"
#include "app/ScreenFactories.h"
#include "engine/StandardStreams.h"
#include "host/desktop/DesktopHost.h"
#include "host/desktop/Flags.h"
#include "host/desktop/Runner.h"
#include "host/desktop/demo/DemoScene.h"

#include <cstdio>
#include <memory>

namespace {
// The game's own start-up is the default; --demo shows the engine demo instead.
constexpr bool kGameIsDefault = true;
} // namespace

int main(int argc, char** argv) {
    eng::openClosedStandardStreams();
    std::string error;
    auto options = parseDesktopFlags(argc, argv, error);
    if (!options) {
        std::fprintf(stderr, "bulwark: %s\n%s", error.c_str(), desktopUsage(argv[0]).c_str());
        return 2;
    }
    if (options->help) {
        std::fputs(desktopUsage(argv[0]).c_str(), stdout);
        return 0;
    }
    std::unique_ptr<DesktopHost> host;
    RunnerHooks hooks;
    hooks.beforeLaunch = [&host](bool windowed) {
        host = windowed ? std::make_unique<DesktopHost>(&DesktopHost::confirmInGame)
                        : std::make_unique<DesktopHost>();
        setHostBridge(host.get());
    };
    hooks.afterLaunch = [](const DesktopOptions& o) {
        if (o.levelScene != 0) {
            // The level select's numbering: scene and level counted from 1.
            g_GameLevel = o.levelScene - 1;
            g_GameSmlLevel = o.levelNumber - 1;
            goToScene(createBattleScene());
        }
    };
    int status;
    if (options->demo || !kGameIsDefault) {
        DemoApplication app;
        status = runDesktop(app, *options, hooks);
    } else {
        AppDelegate app;
        status = runDesktop(app, *options, hooks);
    }
    setHostBridge(nullptr);
    return status;
}

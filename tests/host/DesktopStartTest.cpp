// The desktop program starts the game through its start-up and keeps the first run's
// defaults in the data folder it is given.

#include "engine/UserDefault.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    std::ifstream in(path);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

TEST(DesktopStart, HeadlessFirstRunStoresTheDefaultsInTheDataFolder) {
    const bulwark::test::TempFolder folder("bulwark-start");
    const fs::path& dir = folder.path();
    const std::string command = std::string("'") + BULWARK_EXECUTABLE +
                                "' --headless --mute --frames 3 --data-dir '" + dir.string() +
                                "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir / "log.txt");

    {
        eng::UserDefault settings((dir / eng::UserDefault::kFileName).string());
        EXPECT_TRUE(settings.getBool("box2d"));
        EXPECT_EQ(settings.getInteger("g_GameMoney", -1), 1000);
        EXPECT_EQ(settings.getInteger("g_GameLeiPack", -1), 30);
        EXPECT_EQ(settings.getInteger("g_GameKxPack", -1), 10);
        // Counters and marks of a new installation (the program's own start values).
        for (const char* key : {"g_CJ_KillNpc", "g_CJ_KillBoss", "g_CJ_HpPack", "g_CJ_LeiPack",
                                "g_CJ_KxPack", "g_GameDunOpen", "g_IsNoInFive"}) {
            EXPECT_EQ(settings.getInteger(key, -1), 0) << key;
        }
        // The opening animation is running, not yet seen to its end.
        EXPECT_EQ(settings.getInteger("DONGHUA_SAVE", 0), 0);
    }
    EXPECT_EQ(readFile(dir / "log.txt").find("screen not built yet"), std::string::npos)
        << readFile(dir / "log.txt");
}

TEST(DesktopStart, AWindowWithoutASoundDeviceSaysSoInOneLine) {
    // ALSA's own search of a machine without a sound card is not shown; the game says once
    // that it plays silent (or nothing, where a card is found).
    const bulwark::test::TempFolder folder("bulwark-start");
    const fs::path& dir = folder.path();
    const std::string command = std::string("SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=alsa '") +
                                BULWARK_EXECUTABLE + "' --frames 3 --data-dir '" + dir.string() +
                                "' > '" + (dir / "log.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << readFile(dir / "log.txt");
    const std::string log = readFile(dir / "log.txt");
    EXPECT_EQ(log.find("ALSA lib"), std::string::npos) << log;
    const auto silent = log.find("no audio device: playing silent");
    if (silent != std::string::npos) {
        EXPECT_EQ(log.find('\n'), log.rfind('\n')) << "one line:\n" << log;
    }
}

} // namespace

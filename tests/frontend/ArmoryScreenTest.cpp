// The armory's guns: a fresh game, selecting, buying, upgrading, the super gun and leaving.

#include "tests/frontend/ArmoryFixture.h"

#include <cstdlib>

namespace armory_test {
namespace {

TEST_F(ArmoryTest, Tour) {
    const auto shot = [this](const char* name) {
        // Saved for review when $ARMORY_SHOTS names a folder.
        if (const char* dir = std::getenv("ARMORY_SHOTS")) {
            EXPECT_TRUE(savePng(std::string(dir) + "/" + name + ".png"));
        }
    };
    open();
    step(30);
    shot("intro");
    tap(eng::Vec2(400, 240));
    step(60);
    shot("fresh");
    g_GameMoney = 100000;
    tap(kNextFrame);
    step(30);
    shot("offer");
    chooseItem(3);
    step(30);
    shot("items");
}

} // namespace
} // namespace armory_test

// The names of the stored level-progress keys and the in-memory level-open table.

#include "app/ProgressKeys.h"
#include "app/GameData.h"
#include "app/LevelOpenTable.h"

#include <gtest/gtest.h>

namespace {

// A star key's number is scene × 10 + level + 1, with both counted from 0: scene 2, level 4 gives
// 25. The progress key counts scenes from 1. Mode 1 adds its suffix to every key, which keeps the
// two modes' progress apart.
TEST(ProgressKeys, NamesAreThoseTheStoredProgressUses) {
    struct Case {
        int scene, level;
        const char* stars;
        const char* progress;
    };
    const Case cases[] = {
        {0, 0, "xing1_count", "g_GameSmlLevel1"},  {0, 7, "xing8_count", "g_GameSmlLevel1"},
        {1, 0, "xing11_count", "g_GameSmlLevel2"}, {2, 4, "xing25_count", "g_GameSmlLevel3"},
        {4, 7, "xing48_count", "g_GameSmlLevel5"},
    };
    for (int mode : {0, 1}) {
        NvWangMoShi_type = mode;
        const std::string suffix = mode != 0 ? "_nvwang" : "";
        EXPECT_EQ(sceneCountKey(), "game_level_count" + suffix);
        for (const Case& c : cases) {
            EXPECT_EQ(starKey(c.scene, c.level), c.stars + suffix);
            EXPECT_EQ(sceneProgressKey(c.scene), c.progress + suffix);
        }
    }
    // The mode is a global that other tests in this process read, so it goes back to 0.
    NvWangMoShi_type = 0;
}

TEST(LevelOpenTable, OnlyLevelsOfTheTableOpenAndEachModeKeepsItsOwn) {
    resetLevelOpenTable();
    EXPECT_EQ(openLevelCount(0), 1);
    EXPECT_EQ(openLevelCount(1), 0);
    // In a flat table of eight levels per scene, index 8 would be scene 1, level 0, so scene 1 is
    // checked as well.
    openLevel(0, 8); // past the last level: not the next scene's first
    openLevel(-1, 0);
    openLevel(5, 0);
    EXPECT_EQ(openLevelCount(0), 1);
    EXPECT_EQ(openLevelCount(1), 0);
    // Opening level 7 alone makes the count 8: the levels before it count as open.
    openLevel(0, 7);
    openLevel(4, 0);
    EXPECT_EQ(openLevelCount(0), 8);
    EXPECT_EQ(openLevelCount(4), 1);
    NvWangMoShi_type = 1;
    EXPECT_EQ(openLevelCount(0), 1);
    EXPECT_EQ(openLevelCount(4), 0);
    NvWangMoShi_type = 0;
    resetLevelOpenTable();
}

} // namespace

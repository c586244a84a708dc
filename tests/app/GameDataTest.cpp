// Loading and storing the game state through the engine's stored settings.

#include "app/GameData.h"
#include "engine/FileUtils.h"
#include "engine/UserDefault.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

/// A fresh data folder per test, and the globals put back to their values at load.
class GameDataTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test's name, so tests running at the same time
    // in separate processes do not share a settings file. Whatever an earlier run left under that
    // name is removed first.
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("bulwark-gamedata-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // The store must go before the writable path changes: the next getInstance then builds a
        // new one that reads this test's folder, not the values of the test before.
        eng::UserDefault::destroyInstance();
        eng::FileUtils::getInstance()->setWritablePath(dir_.string());
        resetGlobals();
    }
    // The store is dropped while its folder still exists, and only then is the folder deleted, so
    // no store outlives the file it belongs to.
    void TearDown() override {
        eng::UserDefault::destroyInstance();
        fs::remove_all(dir_);
    }

    static void resetGlobals() { resetGameData(); }

    /// Simulates a new process: the store is dropped (unflushed values with it) and reloaded.
    static void restart() {
        eng::UserDefault::destroyInstance();
        resetGlobals();
    }

    // Asks for the instance on every call, because restart destroys it. A pointer kept from before
    // a restart, such as s in the first test, must not be used after it.
    static eng::UserDefault* store() { return eng::UserDefault::getInstance(); }

    fs::path dir_;
};

TEST_F(GameDataTest, FirstRunStoresTheStartValues) {
    g_GameTimeGet = 77; // the gift countdown of an earlier run
    g_GameTimeSum = 3;
    GameOpenInit();
    EXPECT_EQ(g_GameTimeGet, 0) << "the first gift is ready at once";
    EXPECT_EQ(g_GameTimeSum, 0) << "and is the first of the table";
    eng::UserDefault* s = store();
    EXPECT_TRUE(s->getBool("box2d"));
    // The default of -1 is no start value, so a key that was never written fails here instead of
    // passing by its default.
    EXPECT_EQ(s->getInteger("g_GameMoney", -1), 1000);
    EXPECT_EQ(s->getInteger("g_GameLeiPack", -1), 30);
    EXPECT_EQ(s->getInteger("g_GameKxPack", -1), 10);
    // These start at 0, which a missing key could also seem to be. Hence both checks: hasKey
    // proves the entry exists, and the -1 default proves its value was read.
    for (const char* key : {"g_CJ_KillNpc", "g_CJ_KillBoss", "g_CJ_HpPack", "g_CJ_LeiPack",
                            "g_CJ_KxPack", "g_GameDunOpen", "g_IsNoInFive"}) {
        EXPECT_TRUE(s->hasKey(key)) << key;
        EXPECT_EQ(s->getInteger(key, -1), 0) << key;
    }
    EXPECT_FALSE(s->hasKey("g_GameHpPack")); // first-aid packs are never stored
    EXPECT_EQ(Game_Qiang_Type_Level[0].locked, 0);
    EXPECT_EQ(Game_Qiang_Type_Level[0].level, 1);
    // Only gun 0 starts unlocked, at level 1. Guns 1 to 8 start locked at level 0.
    for (int i = 1; i < 9; ++i) {
        EXPECT_EQ(Game_Qiang_Type_Level[i].locked, 1) << i;
        EXPECT_EQ(Game_Qiang_Type_Level[i].level, 0) << i;
    }
    EXPECT_EQ(g_GameHpPack, 3);

    // The flush reached the disk: a new process reads the same values.
    ASSERT_TRUE(s->waitForWriter());
    restart();
    EXPECT_TRUE(store()->getBool("box2d"));
    EXPECT_EQ(store()->getInteger("g_GameLeiPack", -1), 30);
}

TEST_F(GameDataTest, SecondStartReadsTheStoredStateBackAndResetsFirstAid) {
    GameOpenInit();
    g_GameMoney = 4321;
    g_GameLeiPack = 7;
    g_GameKxPack = 2;
    g_CJ_KillNpc = 55;
    g_CJ_KillBoss = 3;
    // No save keeps this 0, so the next start gives 3 again.
    g_GameHpPack = 0; // used up in the last battle
    g_saveData();
    gSaveDataGameArm(4);
    gSaveDataGameLingQu(5);
    gSaveDataNbQiang_sui(2);
    g_saveData(); // the piece reaches the disk with the next full save
    // There is no waitForWriter before this restart, so the flushed values have to survive
    // destroyInstance by themselves.
    restart();

    GameOpenInit();
    EXPECT_EQ(g_GameMoney, 4321);
    EXPECT_EQ(g_GameLeiPack, 7);
    EXPECT_EQ(g_GameKxPack, 2);
    EXPECT_EQ(g_CJ_KillNpc, 55);
    EXPECT_EQ(g_CJ_KillBoss, 3);
    EXPECT_EQ(g_GameHpPack, 3);
    EXPECT_EQ(Game_Qiang_Type_Level[4].locked, 0);
    // The neighbours of gun 4 and of claim 5 are checked as well, so an index shifted by one in
    // saving or loading shows.
    EXPECT_EQ(Game_Qiang_Type_Level[3].locked, 1);
    EXPECT_EQ(m_bpJudgeHold[5], 1);
    EXPECT_EQ(m_bpJudgeHold[4], 0);
    EXPECT_EQ(NbQiang_sui[2], 1);
    // No bought flag for the super gun: only NB_QIANG_SUO unlocks it at load.
    EXPECT_EQ(Game_Qiang_Type_Level[8].locked, 1);
    EXPECT_EQ(Qiang_jieshaoKuang, 1);
}

// A settings file whose first-run mark is damaged (no backup) still holds the player's
// coins and counters: the start keeps them and marks the store again, it is no first run.
TEST_F(GameDataTest, DamagedFirstRunMarkKeepsTheStoredValues) {
    GameOpenInit();
    g_GameMoney = 4321;
    g_GameLeiPack = 7;
    g_CJ_KillBoss = 3;
    g_saveData();
    ASSERT_TRUE(store()->waitForWriter());
    const std::string path = store()->filePath();
    // The store is dropped before the file is edited by hand, so it holds no old state that could
    // be written over the damaged text.
    restart();
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string mark = "<bool key=\"box2d\" value=\"true\"/>";
    const size_t at = text.find(mark);
    // The mark must be found exactly as written here. Without this check a changed file format
    // would pass npos to replace, which throws instead of explaining the failure.
    ASSERT_NE(at, std::string::npos) << text;
    // Only the value becomes unreadable as a boolean. The key and all other entries stay as they
    // were, so the coins and counters can still be read.
    text.replace(at, mark.size(), "<bool key=\"box2d\" value=\"maybe\"/>");
    // With the backup left in place, the mark could be recovered from it and the damaged case
    // would not be tested.
    fs::remove(path + ".bak");
    // The stream is a temporary, closed at the end of this statement, so the whole text is in the
    // file before GameOpenInit reads it.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;

    GameOpenInit();
    EXPECT_EQ(g_GameMoney, 4321);
    EXPECT_EQ(g_GameLeiPack, 7);
    EXPECT_EQ(g_CJ_KillBoss, 3);
    EXPECT_TRUE(store()->getBool("box2d"));
    ASSERT_TRUE(store()->waitForWriter());
    // The second restart shows that the renewed mark reached the disk. Had it been set in memory
    // only, this start would meet the damaged mark again.
    restart();
    GameOpenInit();
    EXPECT_EQ(g_GameMoney, 4321) << "the values read back after the next start too";
    EXPECT_TRUE(store()->getBool("box2d"));
}

TEST_F(GameDataTest, BoughtFlagsUnlockAtLoad) {
    store()->setBool("box2d", true);
    store()->setInteger("DUNPAI_SUO", 1);
    // The stored 0 contradicts the bought flag on purpose: the flag wins at load, and
    // g_GameDunOpen becomes 1.
    store()->setInteger("g_GameDunOpen", 0);
    store()->setInteger("FANGDANYI_SUO", 1);
    store()->setInteger("NB_QIANG_SUO", 1);
    store()->flush();
    ASSERT_TRUE(store()->waitForWriter());
    restart();
    // Set after restart, which resets the globals and would wipe it. The bought flag must raise
    // this 0.25 to 1.0, not leave what the last battle left.
    g_GameDef = 0.25f; // armour left at the end of the last battle

    GameOpenInit();
    EXPECT_EQ(DUNPAI_SUO, 1);
    EXPECT_EQ(g_GameDunOpen, 1);
    EXPECT_EQ(FANGDANYI_SUO, 1);
    EXPECT_EQ(g_GameDef, 1.0f);
    EXPECT_EQ(NB_QIANG_SUO, 1);
    EXPECT_EQ(Game_Qiang_Type_Level[8].locked, 0);
    EXPECT_EQ(Qiang_jieshaoKuang, 0);
}

// The counterpart of the test above. With no bought flags stored, readData leaves the armour at
// 0.25 and takes g_GameDunOpen straight from its key.
TEST_F(GameDataTest, NotBoughtLeavesShieldAndArmourAsTheyWere) {
    store()->setBool("box2d", true);
    store()->setInteger("g_GameDunOpen", 1);
    store()->flush();
    restart();
    g_GameDef = 0.25f;

    readData();
    EXPECT_EQ(DUNPAI_SUO, 0);
    EXPECT_EQ(g_GameDunOpen, 1); // the stored value itself is read as it is
    EXPECT_EQ(FANGDANYI_SUO, 0);
    EXPECT_EQ(g_GameDef, 0.25f);
}

// Each round stores one mark alone and checks all three goods, so a mark read under another's key
// fails twice: its own goods stay locked and the wrong ones open.
TEST_F(GameDataTest, EachBoughtMarkUnlocksOnlyItsOwnGoods) {
    struct Case {
        const char* key;
        bool shield, armour, superGun;
    };
    for (const Case& c :
         {Case{"DUNPAI_SUO", true, false, false}, Case{"FANGDANYI_SUO", false, true, false},
          Case{"NB_QIANG_SUO", false, false, true}}) {
        SCOPED_TRACE(c.key);
        // Drops the store of the previous round before its folder is emptied. Otherwise the marks
        // already tried would still be in memory and add up from round to round.
        restart();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        store()->setBool("box2d", true);
        store()->setInteger(c.key, 1);
        store()->flush();
        ASSERT_TRUE(store()->waitForWriter());
        restart();
        GameOpenInit();
        EXPECT_EQ(DUNPAI_SUO, c.shield ? 1 : 0);
        EXPECT_EQ(g_GameDunOpen, c.shield ? 1 : 0);
        EXPECT_EQ(FANGDANYI_SUO, c.armour ? 1 : 0);
        // restart has put the armour back to 0, so without its mark it stays 0.0, and only
        // FANGDANYI_SUO makes it 1.0.
        EXPECT_EQ(g_GameDef, c.armour ? 1.0f : 0.0f);
        EXPECT_EQ(NB_QIANG_SUO, c.superGun ? 1 : 0);
        EXPECT_EQ(Game_Qiang_Type_Level[8].locked, c.superGun ? 0 : 1);
    }
}

TEST_F(GameDataTest, SuperGunPieceWithoutFlushIsLost) {
    GameOpenInit();
    // The first-run values must be on disk before the piece is set, so that the later start is a
    // normal one and lacks nothing but the piece.
    ASSERT_TRUE(store()->waitForWriter());
    gSaveDataNbQiang_sui(3);
    // The piece is already visible in the store's memory. gSaveDataNbQiang_sui sets the value but
    // does not flush it, and restart discards what was not flushed.
    EXPECT_EQ(store()->getInteger("NbQiang_sui3"), 1);
    restart(); // killed before the next g_saveData

    GameOpenInit();
    EXPECT_EQ(NbQiang_sui[3], 0);
    EXPECT_FALSE(store()->hasKey("NbQiang_sui3"));
}

TEST_F(GameDataTest, ClaimStoresRewardAndBalanceAndIgnoresBadIndex) {
    GameOpenInit();
    // Changed in memory only. The claim itself has to write the new balance beside its mark, since
    // g_saveData is not called here.
    g_GameMoney = 1100;
    gSaveDataGameLingQu(0);
    EXPECT_EQ(m_bpJudgeHold[0], 1);
    EXPECT_EQ(store()->getInteger("m_bpJudgeHold0"), 1);
    EXPECT_EQ(store()->getInteger("g_GameMoney"), 1100);

    // Claims run from 0 to 22. The first index past either end must leave no key behind, or the
    // settings file would gather entries that no load reads.
    gSaveDataGameLingQu(23);
    gSaveDataGameLingQu(-1);
    EXPECT_FALSE(store()->hasKey("m_bpJudgeHold23"));
    EXPECT_FALSE(store()->hasKey("m_bpJudgeHold-1"));
}

TEST_F(GameDataTest, EverySavedValueComesBackAfterARestartUnderItsOwnKey) {
    GameOpenInit();
    struct Value {
        int32_t* global;
        int32_t stored;
    };
    // Distinct values, so that one read under another's key shows.
    const Value values[] = {
        {&g_GameMoney, 901},   {&g_GameLeiPack, 902}, {&g_GameKxPack, 903}, {&g_CJ_KillNpc, 904},
        {&g_CJ_KillBoss, 905}, {&g_CJ_HpPack, 906},   {&g_CJ_LeiPack, 907}, {&g_CJ_KxPack, 908},
    };
    for (const Value& v : values) {
        *v.global = v.stored;
    }
    g_GameDunOpen = 1;
    g_IsNoInFive = 1;
    g_saveData();
    // Gun 0 is open from the start and gun 8 follows NB_QIANG_SUO, so neither would prove that
    // gSaveDataGameArm works. Guns 1 and 7 are the ends of the range between them.
    for (int gun : {1, 7}) {
        gSaveDataGameArm(gun);
    }
    for (int achievement : {0, 22}) {
        gSaveDataGameLingQu(achievement);
    }
    // The first and the last of the ten pieces. They are only set here, so the g_saveData below is
    // what brings them to disk.
    for (int piece : {0, 9}) {
        gSaveDataNbQiang_sui(piece);
    }
    g_saveData();
    ASSERT_TRUE(store()->waitForWriter());
    restart();
    // Clears the values in memory, so a match after the load can only come from the file.
    for (const Value& v : values) {
        *v.global = 0;
    }

    GameOpenInit();
    for (const Value& v : values) {
        EXPECT_EQ(*v.global, v.stored);
    }
    EXPECT_EQ(g_GameDunOpen, 1);
    EXPECT_EQ(g_IsNoInFive, 1);
    for (int gun = 1; gun < 9; ++gun) {
        EXPECT_EQ(Game_Qiang_Type_Level[gun].locked, gun == 1 || gun == 7 ? 0 : 1) << gun;
    }
    for (int i = 0; i < 23; ++i) {
        EXPECT_EQ(m_bpJudgeHold[i], i == 0 || i == 22 ? 1 : 0) << i;
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(NbQiang_sui[i], i == 0 || i == 9 ? 1 : 0) << i;
    }
}

} // namespace

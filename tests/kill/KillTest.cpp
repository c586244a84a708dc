// The game killed with SIGKILL round after round on one data folder (the 1,000-round run is
// bench/kill): at random moments and in the middle of the saves after a daily reward, a
// battle won, a purchase and an achievement reward. After every kill the settings file
// parses whole and holds the last reported save or a later state, never an older one.

#include "tests/kill/KillHarness.h"
#include "tests/kill/SaveTuple.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using bulwark::test::KillHarness;
using bulwark::test::KillMoment;
using bulwark::test::KillRound;

TEST(SaveTupleTest, ReadsOneWholeSettingsDocumentOrSaysWhy) {
    const std::string good = "<?xml version=\"1.0\"?>\n<settings version=\"1\">\n"
                             "  <int key=\"g_GameMoney\" value=\"1250\"/>\n"
                             "  <int key=\"xing3_count\" value=\"2\"/>\n"
                             "  <bool key=\"box2d\" value=\"true\"/>\n</settings>\n";
    std::string error;
    const std::string tuple = bulwark::test::saveTupleOfFile(good, error);
    EXPECT_EQ(tuple.rfind("coins=1250 stars=0,0,2,0,", 0), 0u) << tuple << error;

    const std::string cut = good.substr(0, good.size() / 2);
    const std::string twice = "<settings version=\"1\"><int key=\"a\" value=\"1\"/>"
                              "<int key=\"a\" value=\"2\"/></settings>";
    for (const std::string& bad : {cut, twice, std::string("<settings/>"), std::string()}) {
        error.clear();
        EXPECT_EQ(bulwark::test::saveTupleOfFile(bad, error), "") << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(SaveTupleTest, NotBehindLooksAtWhatPlayOnlyAddsTo) {
    const auto tupleWith = [](int coins, int stars1, int progress, int claimed) {
        return bulwark::test::saveTuple([=](const std::string& key) {
            return key == "g_GameMoney"        ? coins
                   : key == "xing1_count"      ? stars1
                   : key == "game_level_count" ? progress
                   : key == "m_bpJudgeHold2"   ? claimed
                                               : 0;
        });
    };
    const std::string base = tupleWith(1000, 2, 1, 1);
    EXPECT_TRUE(bulwark::test::notBehind(tupleWith(400, 2, 1, 1), base)) << "coins were spent";
    EXPECT_TRUE(bulwark::test::notBehind(tupleWith(1000, 3, 2, 1), base));
    EXPECT_FALSE(bulwark::test::notBehind(tupleWith(1000, 1, 1, 1), base)) << "stars lost";
    EXPECT_FALSE(bulwark::test::notBehind(tupleWith(1000, 2, 0, 1), base)) << "progress lost";
    EXPECT_FALSE(bulwark::test::notBehind(tupleWith(1000, 2, 1, 0), base)) << "claim lost";
}

// The checks themselves, against stand-in games (shell scripts) that lose what they reported.
TEST(KillTest, TheHarnessSeesAFileThatIsBrokenGoneOrBehind) {
    char pattern[] = "/tmp/bulwark-kill-fake-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const auto tupleWith = [](int coins, int stars1) {
        return bulwark::test::saveTuple([=](const std::string& key) {
            return key == "g_GameMoney" ? coins : key == "xing1_count" ? stars1 : 0;
        });
    };
    const auto file = [](int coins, int stars1) {
        return "<settings version=\"1\"><int key=\"g_GameMoney\" value=\"" + std::to_string(coins) +
               "\"/><int key=\"xing1_count\" value=\"" + std::to_string(stars1) + "\"/></settings>";
    };
    struct Case {
        std::string script; ///< what the stand-in does with its data folder "$1"
        std::string problem;
    };
    // Each stand-in does something to its data folder "$1", reports a save, and then (as a
    // game does just before its next save) a state in memory.
    const std::string saved3 =
        "echo 'saved " + tupleWith(900, 3) + "'\necho 'intent " + tupleWith(900, 3) + "'\n";
    const Case cases[] = {
        {"echo '" + file(900, 0) + "' > \"$1/UserDefault.xml\"\necho 'saved " + tupleWith(900, 0) +
             "'\necho 'intent " + tupleWith(900, 0) + "'\n",
         ""},
        {"echo '" + file(900, 3).substr(0, 30) + "' > \"$1/UserDefault.xml\"\n" + saved3,
         "does not parse"},
        {"rm -f \"$1/UserDefault.xml\"\n" + saved3, "is gone"},
        {"echo '" + file(900, 1) + "' > \"$1/UserDefault.xml\"\n" + saved3, "went back behind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        std::filesystem::remove(dir + "/UserDefault.xml");
        const std::string script = dir + "/game.sh";
        {
            std::ofstream out(script);
            out << "#!/bin/sh\n" << c.script << "exec sleep 30\n";
        }
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
        KillHarness harness(script, dir, 1);
        const KillRound r = harness.runRound(0, KillMoment::DuringSave, 10.0, "");
        EXPECT_TRUE(r.killed);
        if (c.problem.empty()) {
            EXPECT_EQ(r.problem, "");
        } else {
            EXPECT_NE(r.problem.find(c.problem), std::string::npos) << r.problem;
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(KillTest, NothingStoredIsLostWhereverTheGameIsKilled) {
    char pattern[] = "/tmp/bulwark-kill-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dataDir = pattern;
    KillHarness harness(KILL_CHILD, dataDir, 20261224);
    // The scripted player reaches each kind of save quickly; the bot then plays on from
    // what the kills left, as a player would.
    struct Plan {
        KillMoment moment;
        const char* during;
        const char* player;
    };
    const Plan plans[] = {
        {KillMoment::DuringSave, "daily-reward", ""},
        {KillMoment::DuringSave, "battle-won", ""},
        {KillMoment::Random, "", ""},
        {KillMoment::DuringSave, "purchase", ""},
        {KillMoment::DuringSave, "reward-claim", ""},
        {KillMoment::Random, "", ""},
        {KillMoment::DuringSave, "daily-reward", "bot"},
        {KillMoment::Random, "", "bot"},
        {KillMoment::DuringSave, "", "bot"},
        {KillMoment::Random, "", "bot"},
    };
    int round = 0, saves = 0, killed = 0;
    for (const Plan& plan : plans) {
        const KillRound r = harness.runRound(round++, plan.moment, 8.0, plan.during, plan.player);
        EXPECT_EQ(r.problem, "") << "round " << r.round << " (" << plan.player << "), killed in "
                                 << r.lastAction;
        saves += r.saves;
        killed += r.killed ? 1 : 0;
    }
    EXPECT_EQ(killed, static_cast<int>(std::size(plans))) << "every round ends by the kill";
    EXPECT_GT(saves, 0);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
}

} // namespace

// Damaged content never crashes the game: with any one picture, atlas, animation or font
// deleted or emptied, every screen still plays (what the file would show is missing, logged
// once). The table holds the files that once crashed a screen and one of each kind; the sweep
// over every file is bench/sweep.

#include "tests/sweep/DamagedContent.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

namespace bulwark::test {
namespace {

TEST(DamagedContent, EveryScreenPlaysWithTheFileDeletedOrEmptied) {
    const char* files[] = {
        "gameTxList.png",            // the battle's effect batch: the first hit
        "npc_hpp_top.png",           // a soldier's health bar
        "boss_hp_up.png",            // the boss's health bar
        "chengjiulingqu/number.png", // the armory's and results' digits
        "gameTxList.plist",          // an atlas
        "npc1.sprite",               // an animation
        "futura-48.fnt",             // a bitmap font
        "level_bg_0.jpg",            // a JPEG picture
    };
    std::vector<DamageCase> cases;
    for (const char* file : files) {
        cases.push_back({file, Damage::Deleted});
        cases.push_back({file, Damage::Emptied});
    }
    std::vector<DamageOutcome> outcomes =
        playWithDamagedContent(Headless::contentDir(), cases, 4, 240);
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(outcomes[i].survived) << cases[i].file << " " << damageName(cases[i].damage)
                                          << ": " << outcomes[i].how << "\n"
                                          << outcomes[i].log;
    }
}

} // namespace
} // namespace bulwark::test

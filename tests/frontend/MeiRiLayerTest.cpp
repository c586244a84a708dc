// The daily reward over the main menu: the streak over calendar days, the highlighted slot,
// the claim and its stored keys, and the main menu disabled while the panel is open.

#include "frontend/MeiRiLayer.h"
#include "app/ScreenFactories.h"
#include "engine/FileUtils.h"
#include "frontend/MenuLayer.h"
#include "tests/frontend/MenuTestSupport.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <optional>

namespace bulwark::test {
namespace {

namespace fs = std::filesystem;

constexpr eng::Vec2 kClaim{399, 210};
constexpr eng::Vec2 kStart{470, 153};
constexpr eng::Vec2 kMoreGames{748, 158};

class MeiRiLayerTest : public FrontEndTest {
protected:
    /// The last claim as the keys store it; no date means never claimed.
    void storeLastClaim(std::optional<DeviceDate> date, int streak) {
        eng::UserDefault* store = eng::UserDefault::getInstance();
        store->setInteger("continue", streak);
        store->setInteger("year", date ? date->year : 0);
        store->setInteger("month", date ? date->month : 0);
        store->setInteger("day", date ? date->day : 0);
        store->flush();
    }

    /// Opens the main menu on `today` and answers the daily panel once it is shown, or null
    /// when none is shown within a few frames.
    MeiRiLayer* openMenuOn(const DeviceDate& today) {
        setDeviceDateOverride(today);
        h_.run(createMainMenuScene());
        h_.runUntil([] { return runningLayer<MeiRiLayer>() != nullptr; }, 5);
        return runningLayer<MeiRiLayer>();
    }

    /// Taps the claim button and waits for the panel to close; answers the coins paid.
    int claim() {
        const int before = g_GameMoney;
        h_.tap(kClaim);
        EXPECT_TRUE(h_.runUntil([] { return runningLayer<MeiRiLayer>() == nullptr; }, 120));
        return g_GameMoney - before;
    }

    /// The value a new process would read: only what was flushed counts.
    int stored(const char* key) { return storedAfterRestart(key); }
};

// One claim after the last one: the streak goes on from one calendar day to the next, across
// month and year ends alike, and starts again at day 1 after a missed day.
struct StreakCase {
    const char* name;
    std::optional<DeviceDate> last; // the last claim, none = never claimed
    int streak;                     // "continue" of the last claim
    DeviceDate today;
    int paid; // 0: no panel
    int streakAfter;
};

TEST_F(MeiRiLayerTest, StreakOverClaimDates) {
    const StreakCase cases[] = {
        {"first claim ever", std::nullopt, 0, {2026, 3, 10}, 1000, 1},
        {"next day in a month", DeviceDate{2026, 3, 10}, 1, {2026, 3, 11}, 2000, 2},
        {"a missed day", DeviceDate{2026, 3, 10}, 3, {2026, 3, 12}, 1000, 1},
        {"31 January, 1 February", DeviceDate{2026, 1, 31}, 1, {2026, 2, 1}, 2000, 2},
        {"31 January, 2 February", DeviceDate{2026, 1, 31}, 4, {2026, 2, 2}, 1000, 1},
        {"15 January, 1 February", DeviceDate{2026, 1, 15}, 4, {2026, 2, 1}, 1000, 1},
        {"28 February, 1 March, common year", DeviceDate{2026, 2, 28}, 2, {2026, 3, 1}, 3000, 3},
        {"28 February, 1 March, leap year", DeviceDate{2024, 2, 28}, 2, {2024, 3, 1}, 1000, 1},
        {"28 February, 29 February, leap year", DeviceDate{2024, 2, 28}, 2, {2024, 2, 29}, 3000, 3},
        {"30 April, 1 May", DeviceDate{2026, 4, 30}, 5, {2026, 5, 1}, 6000, 6},
        {"31 December, 1 January", DeviceDate{2025, 12, 31}, 6, {2026, 1, 1}, 7000, 7},
        {"31 December, 1 January a year later", DeviceDate{2024, 12, 31}, 6, {2026, 1, 1}, 1000, 1},
        {"tenth day", DeviceDate{2026, 3, 10}, 9, {2026, 3, 11}, 10000, 10},
        {"eleventh day", DeviceDate{2026, 3, 10}, 10, {2026, 3, 11}, 10000, 10},
        {"already claimed today", DeviceDate{2026, 3, 10}, 4, {2026, 3, 10}, 0, 4},
        {"clock set back a day", DeviceDate{2026, 3, 10}, 4, {2026, 3, 9}, 0, 0},
        {"clock set back a year", DeviceDate{2026, 3, 10}, 4, {2025, 12, 31}, 0, 0},
        {"damaged streak below 0", DeviceDate{2026, 3, 10}, -7, {2026, 3, 11}, 1000, 1},
        {"damaged streak far above 10",
         DeviceDate{2026, 3, 10},
         2147483647,
         {2026, 3, 11},
         10000,
         10},
        {"damaged month", DeviceDate{2026, 13, 10}, 4, {2026, 3, 11}, 1000, 1},
        {"damaged year", DeviceDate{-2147483647 - 1, 1, 10}, 4, {2026, 3, 11}, 1000, 1},
    };
    for (const StreakCase& c : cases) {
        SCOPED_TRACE(c.name);
        storeLastClaim(c.last, c.streak);
        MeiRiLayer* panel = openMenuOn(c.today);
        if (c.paid == 0) {
            EXPECT_EQ(panel, nullptr);
            EXPECT_EQ(stored("continue"), c.streakAfter);
            continue;
        }
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(claim(), c.paid);
        EXPECT_EQ(stored("continue"), c.streakAfter);
        EXPECT_EQ(DeviceDate(stored("year"), stored("month"), stored("day")), c.today);
    }
}

TEST_F(MeiRiLayerTest, DailyClaimsPayByStreakDayAndHighlightItsSlot) {
    constexpr eng::Vec2 kSlots[] = {{193, 335}, {330, 335}, {467, 335}, {604, 335}, {193, 210},
                                    {604, 210}, {193, 84},  {330, 84},  {467, 84},  {604, 84}};
    DeviceDate day{2026, 12, 26};
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        MeiRiLayer* panel = openMenuOn(day);
        ASSERT_NE(panel, nullptr);
        const eng::Vec2 slot = kSlots[std::min(n, 10) - 1];
        bool highlighted = false;
        for (eng::Node* child : panel->getChildren()) {
            highlighted = highlighted || child->getPosition() == slot;
        }
        EXPECT_TRUE(highlighted);
        if (n == 1 || n == 5 || n == 11) {
            h_.step(8);
            saveShot(h_, "daily-day" + std::to_string(n));
        }
        EXPECT_EQ(claim(), 1000 * std::min(n, 10));
        EXPECT_EQ(openMenuOn(day), nullptr) << "one claim a day";
        day = n == 6 ? DeviceDate{2027, 1, 1} : DeviceDate{day.year, day.month, day.day + 1};
    }
}

TEST_F(MeiRiLayerTest, ClaimStoresItsKeysWithTheBalance) {
    MeiRiLayer* panel = openMenuOn({2026, 3, 10});
    ASSERT_NE(panel, nullptr);
    h_.tap(kClaim);
    h_.step(20);
    saveShot(h_, "daily-claimed");
    EXPECT_EQ(effectPlays("sound/get_sm.ogg"), 1);
    ASSERT_TRUE(h_.runUntil([] { return runningLayer<MeiRiLayer>() == nullptr; }, 120));
    EXPECT_EQ(effectPlays("sound/get_back.ogg"), 1);
    EXPECT_EQ(g_GameMoney, 2000);
    // A game ended now keeps the claim and its coins together.
    EXPECT_EQ(storedAfterRestart("continue"), 1);
    EXPECT_EQ(storedAfterRestart("day"), 10);
    EXPECT_EQ(storedAfterRestart("g_GameMoney"), 2000);
}

TEST_F(MeiRiLayerTest, AClaimWithoutItsPopUpPictureClosesThePanelAndPaysOnce) {
    // The content folder without the pop-up's picture: a link to every other file.
    const TempFolder content("bulwark-daily-content");
    const fs::path from(Headless::contentDir());
    for (const auto& entry : fs::recursive_directory_iterator(from)) {
        const fs::path rel = fs::relative(entry.path(), from);
        if (entry.is_directory()) {
            fs::create_directories(content / rel.string());
        } else if (rel != "huoquchenggong.png") {
            fs::create_symlink(entry.path(), content / rel.string());
        }
    }
    eng::FileUtils::getInstance()->setSearchPaths({content.path().string() + "/"});
    ASSERT_NE(openMenuOn({2026, 3, 10}), nullptr);
    EXPECT_EQ(claim(), 1000);
    h_.tap(kClaim);
    h_.step(20);
    EXPECT_EQ(g_GameMoney, 2000) << "no second claim";
    EXPECT_EQ(storedAfterRestart("g_GameMoney"), 2000);
}

TEST_F(MeiRiLayerTest, MainMenuWaitsWhilePanelIsOpen) {
    ASSERT_NE(openMenuOn({2026, 3, 10}), nullptr);
    h_.tap(kStart);
    h_.key(Key::Back);
    h_.step(2);
    EXPECT_NE(runningLayer<MenuLayer>(), nullptr) << "start does not react under the panel";
    EXPECT_TRUE(host_.quits.empty()) << "nor does the back key";
    h_.tap(kMoreGames);
    EXPECT_EQ(host_.sms, std::vector<int>{208}) << "more games stays open";

    claim();
    h_.tap(kStart);
    h_.step(1);
    EXPECT_TRUE(showsLevelSelect()) << "the menu works again after the claim";
}

} // namespace
} // namespace bulwark::test

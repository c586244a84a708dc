// The level select on the headless engine with the real content: the scene it opens on, its
// locks, open levels and stars for saved progress, taps and swipes, and the way on.

#include "frontend/LevelLayer.h"

#include "app/GameData.h"
#include "app/HostBridge.h"
#include "app/LevelOpenTable.h"
#include "app/ScreenFactories.h"
#include "engine/Director.h"
#include "engine/LabelAtlas.h"
#include "engine/MenuItem.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/UserDefault.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <map>
#include <string>
#include <vector>

namespace {

using bulwark::test::Headless;

// Where a player taps: the level buttons 1 … 8 and the panels of the carousel.
constexpr eng::Vec2 kLevelButton[8] = {{176, 230}, {331, 230}, {486, 230}, {641, 230},
                                       {176, 130}, {331, 130}, {486, 130}, {641, 130}};
// Both points lie on the half-size panels beside the middle one at x = 408, which show the scenes
// before and after the selected one.
constexpr eng::Vec2 kPreviousPanel{148, 380};
constexpr eng::Vec2 kNextPanel{668, 380};

/// A headless engine with saved progress and the level select open on it, with the second
/// mode unlocked or not and the mode chosen in the main menu.
class LevelSelect {
public:
    // The engine member is constructed before this body runs, so it exists when the scene is
    // created. The globals and the store must be filled before that call, because the screen picks
    // its scene, locks and stars from them as it opens.
    explicit LevelSelect(const std::map<std::string, int>& saved, int secondModeUnlocked = 0,
                         int modeChosen = 0) {
        // The table of open levels is global and would otherwise carry the levels opened by an
        // earlier case into this one.
        resetLevelOpenTable();
        NvWangMoShi = secondModeUnlocked;
        NvWangMoShi_type = modeChosen;
        g_GameLevel = g_GameSmlLevel = 0;
        // Puts the story back to 1, so a number chosen by an earlier case cannot remain.
        JuQing_type = 1;
        eng::UserDefault* store = eng::UserDefault::getInstance();
        for (const auto& [key, value] : saved) {
            store->setInteger(key, value);
        }
        eng::Scene* scene = createLevelSelectScene();
        engine.run(scene);
        // The layer is expected as the scene's first child. If something else stands there the
        // cast gives null, which several tests assert against.
        screen = dynamic_cast<LevelLayer*>(scene->getChildren().at(0));
        engine.step(30); // the buttons are built and their blink is over
    }

    /// Which level buttons can be chosen, as '1' (open) or '.' (grey), levels 1 … 8; an open
    /// button must show its number and a grey one must not ('?' otherwise).
    std::string openButtons() const {
        std::string open;
        for (int k = 0; k < 8; ++k) {
            eng::MenuItem* button = screen->levelButton(k);
            // A missing button counts as disabled and without a number, so it reads as '.' like a
            // grey one.
            const bool enabled = button != nullptr && button->isEnabled();
            bool numberShown = false;
            for (eng::Node* child :
                 button != nullptr ? button->getChildren() : std::vector<eng::Node*>{}) {
                numberShown = numberShown || (dynamic_cast<eng::LabelAtlas*>(child) != nullptr &&
                                              child->isVisible());
            }
            // A disagreement between the two signs wins over both: an enabled button with a hidden
            // number gives '?', and so does a grey one that still shows it. Tests can then compare
            // one string of eight characters.
            open += enabled != numberShown ? '?' : enabled ? '1' : '.';
        }
        return open;
    }

    /// The earned stars each level button shows, levels 1 … 8.
    std::vector<int> stars() const {
        const eng::SpriteFrame earned =
            eng::SpriteFrameCache::getInstance()->spriteFrameByName("xingxing.png");
        std::vector<int> counts;
        for (int k = 0; k < 8; ++k) {
            int n = 0;
            if (eng::MenuItem* button = screen->levelButton(k)) {
                for (eng::Node* child : button->getChildren()) {
                    auto* sprite = dynamic_cast<eng::Sprite*>(child);
                    // Counts just the sprites with the earned picture; a star shown with another
                    // picture adds nothing, and a missing button gives 0.
                    n += sprite != nullptr && sprite->isFrameDisplayed(earned) ? 1 : 0;
                }
            }
            counts.push_back(n);
        }
        return counts;
    }

    /// Which scenes 2 … 5 show their lock, as 'L' or '.'.
    std::string locks() const {
        std::string shown;
        // Starts at 1 because the first scene has no place in the result: the first character
        // stands for scene 2, so "..LL" means that scenes 2 and 3 are open.
        for (int s = 1; s < 5; ++s) {
            shown += screen->lockShown(s) ? 'L' : '.';
        }
        return shown;
    }

    /// The sprite of the screen showing frame `name` (a scene panel, the current dot), or null.
    eng::Sprite* sprite(const std::string& name) const {
        const eng::SpriteFrame frame =
            eng::SpriteFrameCache::getInstance()->spriteFrameByName(name);
        // Looks at the screen's direct children and returns the first match; pictures nested
        // deeper, such as the stars on the buttons, are not found.
        for (eng::Node* child : screen->getChildren()) {
            auto* s = dynamic_cast<eng::Sprite*>(child);
            if (s != nullptr && s->isFrameDisplayed(frame)) {
                return s;
            }
        }
        return nullptr;
    }

    // The mode is global and outlives this object, so it is set back to the normal mode for the
    // tests that follow.
    ~LevelSelect() { NvWangMoShi = NvWangMoShi_type = 0; }

    Headless engine;
    LevelLayer* screen = nullptr; ///< the running level select (owned by its scene)
};

TEST(LevelLayerTest, OpensOnTheNewestSceneWithItsLocksOpenLevelsAndStars) {
    struct Case {
        const char* what;
        // Keys of the store and their values. A progress count of n opens n + 1 levels: 5 in
        // g_GameSmlLevel1 opens levels 1 to 6. The star keys run in tens by scene, so xing4_count
        // is level 4 of the first scene and xing41_count level 1 of the fifth.
        std::map<std::string, int> saved;
        int scene; // g_GameLevel after opening
        const char* locks;
        const char* open;
        // The newest open level shows no stars even if some are stored: with progress 5, the 3
        // stored for level 6 do not appear. The first three levels of the first scene show 3 stars
        // each once passed, without any stored count.
        std::vector<int> stars;
    };
    const Case cases[] = {
        {"a fresh game", {}, 0, "LLLL", "1.......", {0, 0, 0, 0, 0, 0, 0, 0}},
        {"five levels of the first scene",
         {{"g_GameSmlLevel1", 5}, {"xing4_count", 2}, {"xing5_count", 1}, {"xing6_count", 3}},
         0,
         "LLLL",
         "111111..",
         {3, 3, 3, 2, 1, 0, 0, 0}},
        {"the third scene just opened",
         {{"game_level_count", 2},
          {"g_GameSmlLevel1", 7},
          {"g_GameSmlLevel2", 7},
          {"g_GameSmlLevel3", 0}},
         2,
         "..LL",
         "1.......",
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"the fifth scene, its last level open",
         {{"game_level_count", 4},
          {"g_GameSmlLevel5", 7},
          {"xing41_count", 2},
          {"xing47_count", 1},
          {"xing48_count", 3}},
         4,
         "....",
         "11111111",
         {2, 0, 0, 0, 0, 0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Lives for one turn of the loop, so each case gets its own engine and screen.
        LevelSelect select(c.saved);
        ASSERT_NE(select.screen, nullptr);
        EXPECT_EQ(g_GameLevel, c.scene);
        EXPECT_EQ(select.locks(), c.locks);
        EXPECT_EQ(select.openButtons(), c.open);
        EXPECT_EQ(select.stars(), c.stars);
    }
}

// Where the five panels stand (x at y = 380, scale) and the current dot's x: on opening, by
// the newest scene, and after a tap has selected a scene.
TEST(LevelLayerTest, TheCarouselStandsByTheNewestSceneAndTheSelection) {
    // The scale tells the panel's role: 0.5 beside the middle, 0 when out of view, and in the
    // middle either 1 or 0.7.
    struct Place {
        float x, scale;
    };
    struct Case {
        int newest;
        int tapsBack; // taps on the previous panel
        Place panels[5];
        float dotX;
        // Differs in one case alone: going back from the second scene to the first leaves panels 4
        // and 5 at 360. They have scale 0 there.
        float farY = 380; // y of panels 4 and 5 (the others stand at 380)
    };
    // The middle panel has full size when the screen opens on scene 2 or later, but 0.7 on the
    // first scene and after a tap has selected one. The dot moves 36 per scene from 328, so the
    // fourth scene, number 3, gives 328 + 108 = 436.
    const Case cases[] = {
        {0, 0, {{408, 0.7f}, {668, 0.5f}, {768, 0}, {1188, 0}, {1448, 0}}, 328},
        {1, 0, {{148, 0.5f}, {408, 1}, {668, 0.5f}, {768, 0}, {1188, 0}}, 364},
        {2, 0, {{48, 0}, {148, 0.5f}, {408, 1}, {668, 0.5f}, {768, 0}}, 400},
        {3, 0, {{-372, 0}, {48, 0}, {148, 0.5f}, {408, 1}, {668, 0.5f}}, 436},
        {4, 0, {{-632, 0}, {-372, 0}, {48, 0}, {148, 0.5f}, {408, 1}}, 472},
        {4, 1, {{-372, 0}, {48, 0}, {148, 0.5f}, {408, 0.7f}, {668, 0.5f}}, 436},
        {2, 1, {{148, 0.5f}, {408, 0.7f}, {668, 0.5f}, {768, 0}, {1188, 0}}, 364},
        {1, 1, {{408, 0.7f}, {668, 0.5f}, {768, 0}, {1188, 0}, {1448, 0}}, 328, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "newest " << c.newest << ", taps " << c.tapsBack);
        LevelSelect select({{"game_level_count", c.newest}});
        for (int i = 0; i < c.tapsBack; ++i) {
            select.engine.tap(kPreviousPanel);
            // The next tap has to land on a panel at rest, and the positions below are those after
            // the move.
            select.engine.step(30); // the move is over
        }
        for (int i = 0; i < 5; ++i) {
            const eng::Sprite* panel = select.sprite("guan" + std::to_string(i + 1) + ".png");
            ASSERT_NE(panel, nullptr) << i;
            EXPECT_NEAR(panel->getPositionX(), c.panels[i].x, 0.01) << "panel " << i + 1;
            // Panels 1 to 3 have i below 3 and are held to 380; the other two take the height
            // given by the case.
            EXPECT_NEAR(panel->getPositionY(), i < 3 ? 380 : c.farY, 0.01) << "panel " << i + 1;
            EXPECT_NEAR(panel->getScale(), c.panels[i].scale, 0.001) << "panel " << i + 1;
        }
        const eng::Sprite* dot = select.sprite("dian2.png");
        ASSERT_NE(dot, nullptr);
        EXPECT_EQ(dot->getPosition(), eng::Vec2(c.dotX, 296));
    }
}

TEST(LevelLayerTest, ADamagedStoreOpensWithoutCrashingAndShowsAtMostThreeStars) {
    struct Case {
        const char* what;
        std::map<std::string, int> saved;
        int scene;
        const char* open;
        std::vector<int> stars;
    };
    // A scene count outside the range falls back to the first scene, whose own progress still
    // counts: with 2 stored there, three levels are open. A progress count of INT_MAX or below 0
    // leaves just level 1 open. Star counts are held between 0 and 3, so 99 shows 3, and -3 and
    // INT_MIN show 0.
    const Case cases[] = {
        {"a negative scene count",
         {{"game_level_count", -1}},
         0,
         "1.......",
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a huge scene count",
         {{"game_level_count", INT_MAX}, {"g_GameSmlLevel1", 2}},
         0,
         "111.....",
         {3, 3, 0, 0, 0, 0, 0, 0}},
        {"the smallest scene count",
         {{"game_level_count", INT_MIN}},
         0,
         "1.......",
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a negative progress count",
         {{"g_GameSmlLevel1", -4}},
         0,
         "1.......",
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a huge progress count",
         {{"g_GameSmlLevel1", INT_MAX}},
         0,
         "1.......",
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"a newest scene with a negative count",
         {{"game_level_count", 2}, {"g_GameSmlLevel3", -2}},
         2,
         "1.......",
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"star counts out of range",
         {{"g_GameSmlLevel1", 6},
          {"xing4_count", 99},
          {"xing5_count", -3},
          {"xing6_count", INT_MIN}},
         0,
         "1111111.",
         {3, 3, 3, 3, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSelect select(c.saved);
        // The screen must exist at all before its contents are compared, since the helpers use the
        // pointer unchecked.
        ASSERT_NE(select.screen, nullptr);
        EXPECT_EQ(g_GameLevel, c.scene);
        EXPECT_EQ(select.openButtons(), c.open);
        EXPECT_EQ(select.stars(), c.stars);
    }
}

// Complements the newest scene, where the eighth level is still to be played and shows no stars:
// once a later scene is open, the eighth is known to be finished and its stored stars appear.
TEST(LevelLayerTest, ACompletedSceneShowsAllItsLevelsAndTheEighthsStars) {
    struct Case {
        const char* what;
        int scenesDone;
        int taps; // taps on the previous panel, from the newest scene
        std::vector<int> stars;
    };
    // One tap back from scene 2, or two from scene 3, lands on scene 1, whose stars come from keys
    // 11 to 18. Two taps back from scene 2 land on scene 0, where levels 1 to 3 show 3 stars
    // without a key and the eighth shows the 1 from xing8_count.
    const Case cases[] = {
        {"the next scene is the newest", 2, 1, {1, 2, 0, 0, 0, 0, 3, 2}},
        {"a later scene is the newest", 3, 2, {1, 2, 0, 0, 0, 0, 3, 2}},
        {"the first scene, two scenes back", 2, 2, {3, 3, 3, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelSelect select({{"game_level_count", c.scenesDone},
                            {"g_GameSmlLevel1", 7},
                            {"g_GameSmlLevel2", 7},
                            {"g_GameSmlLevel3", c.scenesDone > 2 ? 7 : 0},
                            {"g_GameSmlLevel4", 0},
                            {"xing8_count", 1},
                            {"xing11_count", 1},
                            {"xing12_count", 2},
                            {"xing17_count", 3},
                            {"xing18_count", 2}});
        for (int i = 0; i < c.taps; ++i) {
            select.engine.tap(kPreviousPanel);
            // Lets the carousel come to rest, so that a second tap at the same point selects the
            // next scene further back.
            select.engine.step(30);
        }
        EXPECT_EQ(g_GameLevel, c.scenesDone - c.taps);
        EXPECT_EQ(select.openButtons(), "11111111");
        EXPECT_EQ(select.stars(), c.stars);
    }
}

// No sixth scene can show that the fifth is finished, so the unlocked second mode serves as the
// sign. With the same progress but that mode locked, the eighth level shows 0 stars.
TEST(LevelLayerTest, TheFifthScenesEighthShowsItsStarsOnceTheSecondModeIsOpen) {
    // The last argument unlocks the second mode; the mode being played stays the normal one.
    LevelSelect select({{"game_level_count", 4}, {"g_GameSmlLevel5", 7}, {"xing48_count", 3}}, 1);
    EXPECT_EQ(select.stars()[7], 3);
}

// Rebuilt buttons blink while the selected panel is below full size, and only then.
TEST(LevelLayerTest, TheButtonsBlinkWhereTheyStand) {
    {
        LevelSelect select({{"game_level_count", 2}}); // its panel stands at full size
        // Hits neither a panel nor a button, yet makes the screen rebuild its buttons, as the
        // second half of the test relies on.
        select.engine.tap(700, 20);
        // Keeps the lowest scale seen over 18 frames, because a blink is back at full size at the
        // end and a single look could miss it.
        float smallest = 1;
        for (int frame = 0; frame < 18; ++frame) {
            smallest = std::min(smallest, select.screen->levelButton(0)->getParent()->getScale());
            select.engine.step();
        }
        EXPECT_EQ(smallest, 1.0f) << "no blink at full size";
    }
    // Opens on the first scene, whose panel stands at 0.7, with progress 7 so that all eight
    // buttons are open. The first screen and its engine were destroyed at the end of the block
    // above.
    LevelSelect select({{"g_GameSmlLevel1", 7}});
    select.engine.tap(700, 20); // a tap on nothing rebuilds the buttons, which blink
    float smallest = 1;
    for (int frame = 0; frame < 18; ++frame) {
        for (int k = 0; k < 8; ++k) {
            // Fetched again on each frame instead of being kept, as the screen can replace its
            // buttons.
            eng::MenuItem* button = select.screen->levelButton(k);
            ASSERT_NE(button, nullptr);
            smallest = std::min(smallest, button->getParent()->getScale());
            // The blink scales the button's parent, which would also shift a button that does not
            // stand at the parent's scaling centre. The centre is therefore compared in world
            // coordinates, where a shift shows up even if the button's own position is unchanged.
            const eng::Vec2 centre = button->convertToWorldSpaceAR(eng::Vec2(0, 0));
            SCOPED_TRACE(testing::Message() << "button " << k + 1 << ", frame " << frame);
            EXPECT_NEAR(centre.x, kLevelButton[k].x, 0.01);
            EXPECT_NEAR(centre.y, kLevelButton[k].y, 0.01);
        }
        select.engine.step();
    }
    EXPECT_LT(smallest, 0.5f) << "no blink";
    // The blink must be over within the 18 frames and leave the parent at exactly full size.
    EXPECT_EQ(select.screen->levelButton(0)->getParent()->getScale(), 1.0f);
}

TEST(LevelLayerTest, ALockedScenesLevelsAreAllGrey) {
    LevelSelect select({});
    // A locked scene can still be selected and looked at; the lock shows in its levels, which are
    // all disabled.
    select.engine.tap(kNextPanel);
    select.engine.step(30);
    EXPECT_EQ(g_GameLevel, 1);
    EXPECT_EQ(select.openButtons(), "........");
    select.engine.tap(kLevelButton[0]);
    select.engine.step();
    // The running scene still holds the same layer, so the tap on the grey button led nowhere.
    EXPECT_EQ(eng::Director::getInstance()->getRunningScene()->getChildren().at(0), select.screen);
}

TEST(LevelLayerTest, OnlyADragInTheUpperHalfSwipesTheCarousel) {
    // The height of the starting point decides whether a drag counts: from y = 241 up to 400 it
    // swipes, from 200 up to 400 it does not. The horizontal distance must then exceed 5, so 400
    // to 405 does nothing and 400 to 406 goes one scene back.
    struct Case {
        eng::Vec2 from, to;
        int scene;
    };
    // The third scene is the newest: its panel stands at full size, so a swipe can work.
    const Case cases[] = {
        {{400, 400}, {600, 400}, 1}, // right: the scene before
        {{400, 400}, {200, 400}, 3}, // left: the scene after
        {{400, 200}, {600, 200}, 2}, // along the level buttons
        {{400, 200}, {600, 400}, 2}, // from the lower half up into the carousel
        {{400, 100}, {100, 460}, 2},
        {{400, 400}, {402, 400}, 2}, // too short
        {{400, 400}, {405, 400}, 2},
        {{400, 400}, {406, 400}, 1}, // more than 5 to the right
        {{400, 400}, {395, 400}, 2},
        {{400, 400}, {394, 400}, 3}, // more than 5 to the left
        // A touch that ends within 5 of where it began is a tap on the panel below it.
        {{148, 380}, {148, 385}, 1},
        {{148, 380}, {148, 386}, 2},
        // The upper half begins above y = 240.
        {{400, 240}, {600, 400}, 2},
        {{400, 241}, {600, 400}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y);
        // Built anew for each drag, since a scene once selected no longer reacts to swipes and the
        // next case would then test nothing.
        LevelSelect select({{"game_level_count", 2}, {"g_GameSmlLevel3", 0}});
        select.engine.drag(c.from, c.to, 10);
        select.engine.step(30);
        EXPECT_EQ(g_GameLevel, c.scene);
    }
}

TEST(LevelLayerTest, AfterASelectionOnlyTapsChangeTheScene) {
    LevelSelect select({{"game_level_count", 2}, {"g_GameSmlLevel3", 0}});
    // Selecting by a tap leaves the middle panel at 0.7 instead of full size, the state in which
    // swipes are ignored.
    select.engine.tap(kPreviousPanel);
    select.engine.step(30);
    ASSERT_EQ(g_GameLevel, 1);
    // From a newly opened screen this drag to the right would go one scene back; here the scene
    // must stay 1 and not become 0.
    select.engine.drag({400, 400}, {700, 400}, 10);
    select.engine.step(30);
    EXPECT_EQ(g_GameLevel, 1);
    select.engine.tap(kNextPanel);
    select.engine.step(30);
    EXPECT_EQ(g_GameLevel, 2);
}

TEST(LevelLayerTest, ALevelButtonChoosesTheLevelAndItsStoryAndOpensTheArmory) {
    struct Case {
        std::map<std::string, int> saved;
        int button;
        // All three count as the globals do, scene and level from 0. The second level of the first
        // scene has story 4, and the first levels of scenes 1 to 4 have 7, 10, 13 and 16, which is
        // 4 + 3 times the scene. The other buttons tried give 1.
        int scene, level, story;
    };
    const Case cases[] = {
        {{}, 0, 0, 0, 1},
        {{{"g_GameSmlLevel1", 3}}, 1, 0, 1, 4},
        {{{"g_GameSmlLevel1", 3}}, 3, 0, 3, 1},
        {{{"game_level_count", 1}, {"g_GameSmlLevel2", 0}}, 0, 1, 0, 7},
        {{{"game_level_count", 2}, {"g_GameSmlLevel3", 0}}, 0, 2, 0, 10},
        {{{"game_level_count", 3}, {"g_GameSmlLevel4", 1}}, 0, 3, 0, 13},
        {{{"game_level_count", 3}, {"g_GameSmlLevel4", 1}}, 1, 3, 1, 1},
        {{{"game_level_count", 4}, {"g_GameSmlLevel5", 2}}, 0, 4, 0, 16},
        {{{"game_level_count", 4}, {"g_GameSmlLevel5", 2}}, 2, 4, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "button " << c.button + 1 << " of scene " << c.scene);
        LevelSelect select(c.saved);
        // Taken before the tap, because the way on is recognised by the running scene being a
        // different object afterwards.
        eng::Scene* before = eng::Director::getInstance()->getRunningScene();
        select.engine.tap(kLevelButton[c.button]);
        select.engine.step();
        EXPECT_NE(eng::Director::getInstance()->getRunningScene(), before);
        EXPECT_EQ(g_GameLevel, c.scene);
        EXPECT_EQ(g_GameSmlLevel, c.level);
        EXPECT_EQ(JuQing_type, c.story);
    }
}

TEST(LevelLayerTest, TheSecondModeShowsItsOwnProgress) {
    // The two modes are given different values so that a mix-up shows: the second mode's progress
    // of 4 opens five levels where the normal 7 would open eight, and level 4 shows 2 stars
    // instead of 1. The normal scene count of 3 must not count either, so the screen opens on
    // scene 0.
    LevelSelect select({{"g_GameSmlLevel1", 7},
                        {"g_GameSmlLevel1_nvwang", 4},
                        {"xing4_count", 1},
                        {"xing4_count_nvwang", 2},
                        {"game_level_count", 3}},
                       1, 1);
    EXPECT_EQ(g_GameLevel, 0);
    EXPECT_EQ(select.openButtons(), "11111...");
    EXPECT_EQ(select.stars(), (std::vector<int>{3, 3, 3, 2, 0, 0, 0, 0}));
    // Switches the mode without opening a new screen, so the table is read as the second mode left
    // it. Its entry for the normal mode must still be 1, the state after the reset.
    NvWangMoShi_type = 0;
    EXPECT_EQ(openLevelCount(0), 1) << "the normal mode's levels are not opened by the second";
}

TEST(LevelLayerTest, BackGoesToTheMainMenuAndTheBackKeyAsksTheHost) {
    // Records the quit codes and answers the other calls with nothing, so the test can see what
    // the key sends to the host without ending the program.
    struct Host : HostBridge {
        int isMusicOn() override { return 0; }
        void showTipDialog(const char*, const char*) override {}
        void setSMS(int) override {}
        void QuitGame(int code) override { quits.push_back(code); }
        void MoreGames() override {}
        std::vector<int> quits;
    } host;
    setHostBridge(&host);
    LevelSelect select({});
    select.engine.key(bulwark::test::Key::Back);
    EXPECT_EQ(host.quits, std::vector<int>{0});
    // Taken after the key press, so the change of scene found below can come only from the tap on
    // the back button.
    eng::Scene* before = eng::Director::getInstance()->getRunningScene();
    select.engine.tap(40, 448);
    select.engine.step();
    EXPECT_NE(eng::Director::getInstance()->getRunningScene(), before);
    // The host is a local object, so the global pointer to it has to be cleared before the test
    // returns.
    setHostBridge(nullptr);
}

} // namespace

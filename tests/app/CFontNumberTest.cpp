// Digit strips shown by CFontNumber: which cell each sprite shows and where it stands.

#include "app/CFontNumber.h"
#include "engine/Sprite.h"
#include "tests/support/Headless.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>
#include <vector>

namespace {

using bulwark::test::Headless;

// What one visible sprite shows: the index of its strip cell, and its x position within the node.
struct Shown {
    int digit;
    float x;
};

std::vector<Shown> shownDigits(const CFontNumber& node) {
    std::vector<Shown> shown;
    for (int k = 0; k < CFontNumber::kDigitSprites; ++k) {
        const eng::Sprite* s = node.digitSprites[k];
        if (s->isVisible()) {
            // The cell's left edge divided by the cell width gives the digit: with width 10, a
            // cell starting at x = 70 shows 7.
            shown.push_back({static_cast<int>(s->getTextureRect().origin.x) / node.digitWidth,
                             s->getPositionX()});
        }
    }
    return shown;
}

TEST(CFontNumberTest, InitialisesFromTheStripAndShowsZero) {
    Headless h;
    CFontNumber* node = CFontNumber::FontNumber("chengjiulingqu/number.png");
    ASSERT_NE(node, nullptr);
    // The sprites all exist from the start; those not needed are hidden, which is why only one
    // digit is reported below.
    EXPECT_EQ(node->getChildrenCount(), 15u);
    EXPECT_EQ(node->digitWidth, static_cast<int>(node->stripWidth / 10));
    EXPECT_EQ(node->digitHeight, static_cast<int>(node->stripHeight));
    EXPECT_GT(node->digitWidth, 0);
    auto shown = shownDigits(*node);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].digit, 0);
    EXPECT_EQ(shown[0].x, 0);
}

TEST(CFontNumberTest, MissingStripGivesNull) {
    Headless h;
    EXPECT_EQ(CFontNumber::FontNumber("no-such-strip.png"), nullptr);
}

TEST(CFontNumberTest, DigitPositionsWithAGivenCellWidth) {
    Headless h;
    auto* node = new CFontNumber();
    ASSERT_TRUE(node->init());
    ASSERT_EQ(node->InitAttribute("chengjiulingqu/number.png"), 1);
    // Built once: a second call succeeds without a second set of digits.
    EXPECT_EQ(node->InitAttribute("chengjiulingqu/number.png"), 1);
    EXPECT_EQ(node->getChildrenCount(), static_cast<std::size_t>(CFontNumber::kDigitSprites));
    // Replacing the measured cell size makes the expected positions independent of the image;
    // SetNumber works from these fields.
    node->digitWidth = 10;
    node->digitHeight = 16;

    // Digits are listed from the units up. With n digits and width 10, digit k stands at 5n - 10k:
    // 120 gives 15, 5 and -5. Zero and negative numbers show a single 0 at x = 0, not at 5 as the
    // formula would give.
    const std::pair<int, std::vector<Shown>> cases[] = {
        {0, {{0, 0}}},
        {-5, {{0, 0}}},
        {7, {{7, 5}}},
        {120, {{0, 15}, {2, 5}, {1, -5}}},
        {45, {{5, 10}, {4, 0}}},
        {INT_MAX,
         {{7, 50},
          {4, 40},
          {6, 30},
          {3, 20},
          {8, 10},
          {4, 0},
          {7, -10},
          {4, -20},
          {1, -30},
          {2, -40}}},
    };
    const eng::Sprite* before[CFontNumber::kDigitSprites];
    std::copy(std::begin(node->digitSprites), std::end(node->digitSprites), before);
    // The cases share one node, so going from 120 to 45 also checks that the third sprite is
    // hidden again.
    for (const auto& [number, expected] : cases) {
        node->SetNumber(number);
        auto shown = shownDigits(*node);
        // Fatal, because the loop below indexes both lists by the same i.
        ASSERT_EQ(shown.size(), expected.size()) << number;
        for (std::size_t i = 0; i < shown.size(); ++i) {
            EXPECT_EQ(shown[i].digit, expected[i].digit) << number << " digit " << i;
            EXPECT_EQ(shown[i].x, expected[i].x) << number << " digit " << i;
        }
        // Each cell is exactly one digit of the strip, from its top edge.
        const eng::Rect& cell = node->digitSprites[0]->getTextureRect();
        EXPECT_EQ(cell.size.width, 10);
        EXPECT_EQ(cell.size.height, 16);
        EXPECT_EQ(cell.origin.y, 0);
    }
    // Showing numbers reuses the same fifteen sprites.
    EXPECT_EQ(node->getChildrenCount(), 15u);
    for (int k = 0; k < CFontNumber::kDigitSprites; ++k) {
        // The child count alone would miss sprites that were removed and replaced by new ones.
        EXPECT_EQ(node->digitSprites[k], before[k]);
    }
    // Made with new and never autoreleased, so the test gives up its own reference here.
    node->release();
}

} // namespace

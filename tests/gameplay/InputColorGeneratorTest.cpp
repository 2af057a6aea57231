/*
 * Checks how a level's cells become the row of colour buttons. The static ordering is tested on
 * its own first: distinct cell texts sorted by a signed key. The fixture tests then build palettes
 * in a scene and look at the buttons' colours, counts and layout, at scrolling, and at removal
 * when another level loads or the generator is disabled.
 */
#include "PaletteRig.h"

#include "engine/ui/ScrollRect.h"

#include <gtest/gtest.h>

using palette_rig::Parse;

namespace {

class InputColorGenerator : public palette_rig::Rig {};

} // namespace

// Uses plain TEST under a separate suite name, because the functions are static and need no scene,
// and gtest does not allow TEST and TEST_F to share a suite.
TEST(InputColorGeneratorOrder, SortsDistinctCellsBySignedKeyKeepingFirstOccurrence) {
    struct Case {
        std::vector<std::string> cells;
        std::vector<std::string> order;
    };
    const std::vector<Case> cases = {
        {{"000000ff", "ff0000ff", "7f7f7fff"}, {"ff0000ff", "000000ff", "7f7f7fff"}},
        {{"ff0000ff", "80ff00ff"}, {"80ff00ff", "ff0000ff"}},
        // Red 0x80..0xff first (negative keys, ascending), then 0x00..0x7f (ascending).
        {{"7fffffff", "00000001", "ffffffff", "80000000"}, {"80000000", "ffffffff", "00000001", "7fffffff"}},
        // Repeats collapse to their first occurrence; the text is compared exactly.
        {{"11aa22ff", "ff0000ff", "11aa22ff", "ff0000ff"}, {"ff0000ff", "11aa22ff"}},
        {{"ffffff00", "33333380", "ffffff00"}, {"ffffff00", "33333380"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(beadloom::InputColorGenerator::OrderedColors(c.cells), c.order) << c.cells.front();
    }
    // The eight hex digits are read as one signed 32-bit number: 0xff0000ff is 4278190335, and
    // less 4294967296 that is -16776961. A red of 0x80 or more sets the sign bit, which is why
    // such colours sort first.
    EXPECT_EQ(beadloom::InputColorGenerator::SortKey("ff0000ff"), -16776961);
    EXPECT_EQ(beadloom::InputColorGenerator::SortKey("000000ff"), 255);
    // A text with a non-hex digit, or one that is too short, gives no key at all instead of a
    // number that would sort somewhere.
    EXPECT_FALSE(beadloom::InputColorGenerator::SortKey("ff00zzff").has_value());
    EXPECT_FALSE(beadloom::InputColorGenerator::SortKey("ff00").has_value());
}

TEST_F(InputColorGenerator, BuildsOneButtonPerPaintableColourLaidOutInOrderWithItsPixelCount) {
    // Blank cells (empty, transparent, near-white) get no button and no pixels.
    const auto cells = Cells({{"ffffff00", 3},
                              {"000000ff", 4},
                              {"ff0000ff", 5},
                              {"12345600", 2},
                              {"fafafaff", 2},
                              {"7f7f7fff", 3}});
    pixels = MakePixels(cells);
    generator->GenerateInputColors(cells);

    const auto buttons = Buttons();
    ASSERT_EQ(buttons.size(), 3u);
    const std::vector<engine::Color> expected = {Parse("ff0000ff"), Parse("000000ff"), Parse("7f7f7fff")};
    const std::vector<int> counted = {5, 4, 3};
    for (size_t i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->MyColor(), expected[i]) << i;
        // A button stores one less than its number of pixels: five red pixels give 4.
        EXPECT_EQ(buttons[i]->InitialPixelsToPaint(), counted[i] - 1) << i;
        EXPECT_EQ(buttons[i]->pixelsRemainText->text, "0%");
        EXPECT_EQ(buttons[i]->GetComponent<engine::Image>()->color, expected[i]);
        // The outline is the button's colour with red, green and blue halved and alpha kept, so
        // opaque red (1, 0, 0, 1) gets (0.5, 0, 0, 1).
        EXPECT_EQ(buttons[i]->fillOutline->color, engine::Color(expected[i].r * 0.5f, expected[i].g * 0.5f,
                                                                expected[i].b * 0.5f, expected[i].a));
        EXPECT_EQ(buttons[i]->pixelsRemainText->outlineColor, buttons[i]->fillOutline->color);
        EXPECT_FALSE(buttons[i]->IsSelected());
    }
    EXPECT_EQ(beadloom::GameData::colorsInGame, expected);
    EXPECT_EQ(generator->ColorsInLevel(), expected);
    // Laid out at once, left to right, centred on the strip.
    const float x0 = buttons[0]->transform().Position().x;
    const float x1 = buttons[1]->transform().Position().x;
    const float x2 = buttons[2]->transform().Position().x;
    EXPECT_LT(x0, x1);
    EXPECT_LT(x1, x2);
    // With three buttons centred as a row, the middle one lands on the strip's centre, x = 0, give
    // or take half a unit.
    EXPECT_NEAR(x1, 0.0f, 0.5f);
}

TEST_F(InputColorGenerator, APaletteWiderThanTheStripScrolls) {
    std::vector<std::pair<std::string, int>> colours;
    for (int i = 0; i < 12; ++i) {
        // The red part runs from 00 to 6e in steps of ten, which keeps the twelve colours
        // distinct; equal ones would collapse into one button.
        colours.push_back({fmt::format("{:02x}4080ff", i * 10), 3});
    }
    LoadPalette(Cells(colours));
    Step(1);
    ASSERT_EQ(Buttons().size(), 12u);
    const float contentWidth = engine::RectTransform::Of(*strip.content).Size().x;
    const float viewWidth = strip.scroll->Viewport()->Size().x;
    EXPECT_GT(contentWidth, viewWidth);

    // Starts at the left end, so the drag to the left has the whole overflow to scroll through.
    strip.scroll->SetHorizontalNormalizedPosition(0.0f);
    Step(1);
    const float before = Buttons().front()->transform().Position().x;
    input->Drag({900, 1750}, {300, 1750}, 10);
    Step(14);
    EXPECT_LT(Buttons().front()->transform().Position().x, before - 100.0f);
}

TEST_F(InputColorGenerator, ALevelLoadClearsThePreviousButtonsAtOnce) {
    LoadPalette(Cells({{"ff0000ff", 3}, {"00ff00ff", 3}, {"0000ffff", 3}}));
    Step(1);
    const auto old = Buttons();
    ASSERT_EQ(old.size(), 3u);
    // Taken before the next load, since the pointers in the old list must not be used once their
    // buttons are gone.
    engine::Handle<engine::GameObject> oldButton(old[0]->gameObject());

    // An unfinished level is left: the next load builds a palette of two colours.
    beadloom::EventsManager::OnLevelPreload();
    // Checked without a step in between: the old buttons have to leave the content during the
    // event itself, or the next palette would be laid out beside them.
    EXPECT_EQ(strip.content->transform().ChildCount(), 0u);
    LoadPalette(Cells({{"ff0000ff", 4}, {"00ff00ff", 4}}));
    Step(1);
    const auto fresh = Buttons();
    ASSERT_EQ(fresh.size(), 2u);
    EXPECT_FALSE(oldButton.IsAlive());
    EXPECT_EQ(fresh[0]->InitialPixelsToPaint(), 3); // the old red button did not count too
    EXPECT_TRUE(fresh[0]->IsSelected());            // the left middle of two
    EXPECT_EQ(selections.Count("Selected"), 2u);    // one per load, none from the old palette
}

TEST_F(InputColorGenerator, DisablingTheGeneratorDestroysItsButtons) {
    LoadPalette(Cells({{"ff0000ff", 3}, {"00ff00ff", 3}}));
    Step(1);
    generator->SetEnabled(false);
    Step(1);
    EXPECT_TRUE(Buttons().empty());
}

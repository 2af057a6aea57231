/*
 * Checks how level records are built from fixture documents and how grid cells and colour strings
 * are judged. Tests on the fixture class point Resources at a pack and then fill the table, so
 * data runs from the documents into records that the lookups hand back. The remaining tests call
 * static functions or build a grid or record directly and need no pack. Where log messages matter,
 * the capture is created before the call that logs them.
 */
#include "level/LevelsSO.h"

#include "level/Level.h"
#include "level/XMLLoader.h"

#include "engine/Color.h"
#include "engine/Debug.h"
#include "engine/Resources.h"

#include "support/GameTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using beadloom::ColorGrid;
using beadloom::Level;
using beadloom::LevelsSO;
using beadloom::XMLLoader;
using engine::Color;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {

// BEADLOOM_TEST_FIXTURES must be defined by the build as the fixtures directory; Pack("good") then
// ends in levels/good.
std::filesystem::path Pack(const std::string& name) {
    return std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / name;
}

class LevelsSOTest : public testing_support::GameTest {
protected:
    // The root has to be set before LoadLevels, which takes no path. A second call within one test
    // reuses the same table, which is how the rebuild tests work.
    void Build(const std::string& pack) {
        Resources::SetRoot(Pack(pack));
        _table.LoadLevels();
    }
    LevelsSO _table;
};

} // namespace

TEST(LevelsSO, SplitsRowsKeepingEmptyPieces) {
    const struct {
        std::string row;
        std::vector<std::string> cells;
    } cases[] = {
        {"", {""}},           {"a", {"a"}}, {",a", {"", "a"}}, {"a,", {"a", ""}}, {"a,,b", {"a", "", "b"}},
        {",,", {"", "", ""}},
    };
    // A row with n commas gives n + 1 pieces: "a,,b" has two commas and gives "a", "" and "b". An
    // empty row therefore still gives one empty piece.
    for (const auto& c : cases) {
        // The "kept" entry shows that SplitRow appends to its output and does not clear it; both
        // overloads must do so, since a grid is put together row by row.
        std::vector<std::string> cells{"kept"};
        LevelsSO::SplitRow(c.row, cells);
        std::vector<std::string> expected{"kept"};
        expected.insert(expected.end(), c.cells.begin(), c.cells.end());
        EXPECT_EQ(cells, expected) << '"' << c.row << '"';
        ColorGrid grid(std::vector<std::string>{"kept"});
        LevelsSO::SplitRow(c.row, grid);
        EXPECT_EQ(grid.ToStrings(), expected) << '"' << c.row << '"';
    }
}

// The packed grid gives back every cell exactly as written, whichever way it is stored, across
// more cells than one word of its "kept as written" bits covers.
TEST(ColorGrid, GivesBackEveryCellAsWritten) {
    // Well-formed lower-case cells are mixed with upper case, wrong lengths, non-hex characters
    // and an embedded NUL. That last string needs its explicit length of 8, because construction
    // from a plain literal would stop at the NUL.
    const std::vector<std::string> spellings = {"4a90e2ff",
                                                "00000000",
                                                "ffffffff",
                                                "4A90E2FF",
                                                "4a90e2f",
                                                "4a90e2ff0",
                                                "",
                                                "ffffff00",
                                                "zz90e2ff",
                                                "4a90 2ff",
                                                std::string("4a90\0e2f", 8),
                                                "0123456789abcdef"};
    std::vector<std::string> cells;
    for (int k = 0; k < Level::GridCells; ++k) {
        // 7 and 12 share no factor, so twelve cells in a row use all twelve spellings (0, 7, 2, 9,
        // 4, 11, ...) and neighbouring cells differ in form.
        cells.push_back(spellings[static_cast<size_t>(k * 7) % spellings.size()]);
    }
    const ColorGrid grid(cells);
    ASSERT_EQ(grid.size(), cells.size());
    EXPECT_EQ(grid.ToStrings(), cells);
    // Reading a cell through the grid must not change the paintable verdict its original string
    // gets.
    for (size_t k = 0; k < cells.size(); ++k) {
        EXPECT_EQ(Level::IsPaintableCell(grid[k]), Level::IsPaintableCell(cells[k])) << k;
    }
}

TEST(LevelsSO, AcceptsSafeResourceNames) {
    // A slash or a space inside a name is accepted. An empty name, a parent step, a leading slash,
    // a backslash, a colon or a NUL is refused. The NUL case passes length 3 so that the string
    // does not end after "a".
    const struct {
        std::string name;
        bool safe;
    } cases[] = {
        {"cat_01", true}, {"Big-Tree", true},
        {"a b", true},    {"a.png", true},
        {"é", true},      {"a/b", true},
        {"", false},      {"../x", false},
        {"a\\b", false},  {std::string("a\0b", 3), false},
        {"/abs", false},  {"c:x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LevelsSO::IsSafeName(c.name), c.safe) << c.name;
    }
}

TEST_F(LevelsSOTest, BuildsRecordsInLevelOrderFromBothDocuments) {
    Build("good");
    ASSERT_EQ(_table.Levels().size(), 3u);
    const Level& first = _table.ReturnLevelOfIndex(1);
    EXPECT_EQ(first.LevelIndex(), 1);
    EXPECT_EQ(first.ImageID(), "heart");
    EXPECT_EQ(first.CategoryID(), "shapes");
    EXPECT_EQ(first.ImageNameTag(), "Red Heart");
    EXPECT_EQ(first.BackgroundName(), "bg_sky");
    EXPECT_EQ(first.FloorColor(), "aabbcc");
    EXPECT_EQ(first.ProgressBarColorString(), "ff880080");
    EXPECT_EQ(_table.ReturnLevelOfIndex(2).ProgressBarColorString(), ""); // attribute missing
    // Level numbers start at 1 and vector positions at 0, so level n sits at position n - 1 when
    // no level is left out.
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(_table.Levels()[static_cast<size_t>(n - 1)].LevelIndex(), n);
    }
}

TEST_F(LevelsSOTest, LeadingCommaRowsOf24ColoursGive625Cells) {
    Build("good");
    const auto& grid = _table.ReturnLevelOfIndex(1).LevelColorGrid();
    // Cell index is row * 25 + column. A leading comma adds an empty column 0 to 24 colours, so 25
    // rows give 625 cells; 25 starts the second row, 624 is the last cell, and 75 below is column
    // 0 of row 3.
    ASSERT_EQ(grid.size(), 625u);
    EXPECT_EQ(grid[0], "");
    EXPECT_EQ(grid[1], "00aa00ff");
    EXPECT_EQ(grid[25], "");
    EXPECT_EQ(grid[624], "ff0000ff");
    // A colour written in column 0 stays in the record; the cell rules ignore it.
    EXPECT_EQ(_table.ReturnLevelOfIndex(2).LevelColorGrid()[75], "123456ff");
}

TEST_F(LevelsSOTest, GridsDecodedAfterTheDocumentsChangeReadTheTextTheTableWasBuiltFrom) {
    Build("good");
    // Records whose grids were never read, kept past a rebuild from other documents and a Clear.
    std::vector<Level> kept = _table.Levels();
    // These three steps replace the documents, drop the loader's state and discard the table. The
    // copied records must therefore hold on to their source text themselves, as their grids are
    // first read after this.
    Build("bad");
    XMLLoader::Clear();
    _table = LevelsSO();
    ASSERT_EQ(kept.size(), 3u);
    const auto& grid = kept[0].LevelColorGrid();
    ASSERT_EQ(grid.size(), 625u);
    EXPECT_EQ(grid[1], "00aa00ff");
    EXPECT_EQ(grid[624], "ff0000ff");
    EXPECT_EQ(kept[1].LevelColorGrid()[75], "123456ff");
}

TEST_F(LevelsSOTest, LookupsReturnFirstMatchOrTheEmptyRecord) {
    Build("good");
    // Levels 1 and 3 share a picture: the lower level number wins.
    EXPECT_EQ(_table.ReturnLevelWithImageID("heart").LevelIndex(), 1);
    EXPECT_EQ(_table.ReturnLevelWithImageID("star").LevelIndex(), 2);
    // Failed lookups return a reference to an empty record, so callers need no null check. The
    // cases cover a difference in case, an empty id, and numbers outside 1 to 3.
    for (const Level* empty :
         {&_table.ReturnLevelWithImageID("Heart"), &_table.ReturnLevelWithImageID(""),
          &_table.ReturnLevelOfIndex(0), &_table.ReturnLevelOfIndex(4), &_table.ReturnLevelOfIndex(-1)}) {
        EXPECT_TRUE(empty->IsEmpty());
        EXPECT_EQ(empty->LevelIndex(), 0);
        EXPECT_EQ(empty->ImageID(), "");
        EXPECT_TRUE(empty->LevelColorGrid().empty());
    }
}

TEST_F(LevelsSOTest, RebuildingReplacesTheTable) {
    Build("good");
    // A load that fails must leave an empty table, not the three records of the earlier build.
    Build("malformed");
    EXPECT_TRUE(_table.Levels().empty());
    EXPECT_TRUE(_table.ReturnLevelOfIndex(1).IsEmpty());
}

TEST_F(LevelsSOTest, LeavesOutUnsafePictureIdsAndClearsUnsafeBackgrounds) {
    LogCapture capture;
    Build("bad");
    // Level 6's picture id is "../etc"; level 8 has no element (the ids jump to 9).
    EXPECT_TRUE(_table.ReturnLevelOfIndex(6).IsEmpty());
    EXPECT_TRUE(_table.ReturnLevelWithImageID("../etc").IsEmpty());
    EXPECT_TRUE(
        capture.Contains(LogLevel::Warning, "Level 6: picture id \"../etc\" is not a safe resource name"));
    EXPECT_TRUE(_table.ReturnLevelOfIndex(8).IsEmpty());
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Level 8 has no level element"));
    EXPECT_TRUE(_table.ReturnLevelWithImageID("gap").IsEmpty()); // id 9 is beyond the count of 8

    // An unsafe background costs the level just its background name, while an unsafe picture id,
    // as for level 6, leaves the whole record out.
    const Level& bgbad = _table.ReturnLevelOfIndex(7);
    EXPECT_EQ(bgbad.ImageID(), "bgbad");
    EXPECT_EQ(bgbad.BackgroundName(), "");
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "background name \"../../x\""));

    EXPECT_EQ(_table.ReturnLevelOfIndex(5).LevelIndex(), 5);            // found by scan after the gap
    EXPECT_TRUE(_table.ReturnLevelOfIndex(1).LevelColorGrid().empty()); // no grid for "nogrid"
}

TEST(Level, OwnsACopyOfItsGrid) {
    std::vector<std::string> grid{"aabbccff", "ffffff00"};
    const Level level(4, "id", "cat", "Name", "bg", "ffffff", "000000", grid);
    // Both edits come after construction; if the record referred to the caller's vector, one would
    // show as a changed first cell and the other as a third cell.
    grid[0] = "changed";
    grid.push_back("more");
    EXPECT_EQ(level.LevelColorGrid().ToStrings(), (std::vector<std::string>{"aabbccff", "ffffff00"}));
    EXPECT_FALSE(level.IsEmpty());
}

TEST(Level, DecidesWhichCellsArePaintable) {
    // The near-white edge shows in the leading digit of a channel: f0f5f9ff is refused, but an "e"
    // leading red (efffffff) or blue (f0f5e9ff) makes the cell paintable. For alpha the edge lies
    // between 00 and 01.
    const struct {
        const char* cell;
        bool paintable;
    } cases[] = {
        {"ffffff00", false}, // the empty cell
        {"fafbfc80", false}, // near-white, whatever the alpha
        {"f0f5f9ff", false}, // near-white
        {"ffffffff", false}, // opaque white
        {"aabbcc00", false}, // transparent
        {"efffffff", true},
        {"aabbcc01", true},
        {"ff0000ff", true},
        {"f0f5e9ff", true},
        // Upper case: white is white whatever the spelling, but the near-white rule reads the
        // text, so an upper-case near-white cell is paintable.
        {"FFFFFFFF", false},
        {"FAFBFCFF", true},
        {"F0F5F9FF", true},
        {"FfFfFf00", false},
        {"AABBCC00", false},
        {"AABBCC01", true},
        {"EFFFFFFF", true},
        // Not a cell: never paintable.
        {"", false},
        {"aabbcc", false},
        {"aabbccdd1", false},
        {"gg0000ff", false},
        {" abbccff", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Level::IsPaintableCell(c.cell), c.paintable) << c.cell;
    }
}

TEST(Level, ParsesColourStringsWithHashPrepended) {
    // Six digits give full alpha and eight carry their own, so "80" becomes 128 / 255. Other
    // lengths or bad digits give the clear colour, and a "#" in the text fails because one is
    // already put in front.
    const struct {
        const char* text;
        Color color;
    } cases[] = {
        {"aabbcc", {170 / 255.0f, 187 / 255.0f, 204 / 255.0f, 1.0f}},
        {"AABBCC80", {170 / 255.0f, 187 / 255.0f, 204 / 255.0f, 128 / 255.0f}},
        {"ffffff00", {1, 1, 1, 0}},
        {"", Color::Clear()},
        {"zz1122", Color::Clear()},
        {"#aabbcc", Color::Clear()}, // the data never carries the "#"
        {"abc", Color::Clear()},
        {"aabbccd", Color::Clear()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Level::ParseColorString(c.text), c.color) << c.text;
    }
}

TEST(Level, GridCheckNamesPictureAndCellAndIgnoresColumnZero) {
    std::vector<std::string> grid(625, "aabbccff");
    grid[0] = "";
    grid[50] = "junk"; // column 0
    grid[600] = "";    // column 0 of the last row
    {
        LogCapture capture;
        // -1 means no short cell was found. Positions 0, 50 and 600 are multiples of 25, so their
        // content is skipped and must not even cause a warning.
        EXPECT_EQ(Level::FirstShortCell(grid), -1);
        EXPECT_TRUE(Level::CheckGrid("tree", grid));
        EXPECT_TRUE(capture.Records().empty());
    }
    // Shorter than seven characters: the picture cannot be built.
    for (const auto& [index, cell] :
         {std::pair<size_t, std::string>{51, "aabbc"}, {1, ""}, {624, "aabbcc"}}) {
        // A fresh copy per case keeps one bad cell from hiding the next. Index 1 is the first cell
        // outside column 0, 51 is row 2, column 1, and 624 is the last.
        auto bad = grid;
        bad[index] = cell;
        LogCapture capture;
        EXPECT_EQ(Level::FirstShortCell(bad), static_cast<int>(index));
        EXPECT_FALSE(Level::CheckGrid("tree", bad));
        EXPECT_TRUE(capture.Contains(LogLevel::Error, "Picture \"tree\": cell " + std::to_string(index)))
            << cell;
    }
    // Seven characters or more that do not parse: built, the cell is an empty place, one warning.
    for (const auto& [index, cell] :
         {std::pair<size_t, std::string>{51, "aabbccf"}, {624, "xxbbccff"}, {26, "aabbccffaa"}}) {
        // "aabbccf" has exactly seven characters, so it passes the length check but still does not
        // parse. The check returns true with a warning, where a shorter cell gives an error and
        // false.
        auto bad = grid;
        bad[index] = cell;
        LogCapture capture;
        EXPECT_TRUE(Level::CheckGrid("tree", bad));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Picture \"tree\": cell " + std::to_string(index)))
            << cell;
        // The paint rule and the colour parser must agree that such a cell is empty.
        EXPECT_FALSE(Level::IsPaintableCell(cell));
        EXPECT_EQ(Level::ParseColorString(cell), Color::Clear());
    }
    // 600 is one row of 25 too few and 626 one cell too many; the count is checked even though the
    // cells themselves are valid.
    for (size_t size : {0u, 600u, 626u}) {
        std::vector<std::string> wrong(size, "aabbccff");
        LogCapture capture;
        EXPECT_FALSE(Level::CheckGrid("tree", wrong));
        EXPECT_TRUE(
            capture.Contains(LogLevel::Error, "has " + std::to_string(size) + " cells, expected 625"));
    }
}

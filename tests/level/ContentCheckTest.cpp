/*
 * Runs the level content check over packs of levels and compares its report and problem count with
 * the faults known to be in them. A test points Resources at a pack folder, either a fixture on
 * disk or one that WritePack writes into a temporary directory, and Check captures the report as
 * text while handing back the count. Many tests look for exact message texts, so a change of
 * wording or number format in the report shows up here. Two further groups test the colour
 * arithmetic and the palette order directly, without a pack. The last test applies the same check
 * to the game's own assets.
 */
#include "level/ContentCheck.h"

#include "level/LevelsSO.h"
#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include "support/GameTest.h"

#include <gtest/gtest.h>

#include "support/SceneTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using beadloom::LevelsSO;
using beadloom::RunContentCheck;
using beadloom::XMLLoader;
using engine::Resources;

namespace {

// Keeps the last report in a member, so that EXPECT_EQ(Check(...), 5) << _output prints the report
// of the very run that failed: the message is built only after the comparison has called Check.
class ContentCheckTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Debug::SetQuiet(true);
    }
    // The root is set first because RunContentCheck takes no path. It stays set afterwards, and a
    // second call replaces _output, so look into one report before checking the next pack.
    int Check(const std::filesystem::path& root) {
        Resources::SetRoot(root);
        std::ostringstream out;
        const int problems = RunContentCheck(out);
        _output = out.str();
        return problems;
    }
    static std::filesystem::path Pack(const std::string& name) {
        return std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / name;
    }
    std::string _output;
};

} // namespace

TEST_F(ContentCheckTest, StructurallySoundPackIsCheckedForReadability) {
    // The pack builds and plays; its red and green are a pair that deuteranopes cannot tell apart,
    // it shows one picture twice (in two levels and in two collections) and two of its colours are
    // not colours.
    EXPECT_EQ(Check(Pack("good")), 5) << _output;
    // The returned count covers problems but not warnings: the summary line has 5 problems and 2
    // warnings, and Check gives 5. The paintable total counts a picture once for each level that
    // shows it, so heart, used by levels 1 and 3, adds 300 twice: 300 + 480 + 300 = 1080.
    for (const char* line : {
             "level 1: id=heart category=shapes colours=2 paintable=300\n",
             "level 2: id=star category=shapes colours=3 paintable=480\n",
             "PROBLEM: level 1 (heart): colours 00aa00 and ff0000 are 2.6 apart under deuteranopia vision",
             "PROBLEM: level 1 (heart): the middle palette button is ff0000, not the main colour 00aa00",
             "PROBLEM: level 3 (heart): image_id already used by level 1",
             "PROBLEM: collection \"Animals\": picture heart is listed again (first in collection "
             "\"Shapes\")",
             "WARNING: level 2 (star): background_color \"zz1122\" is not a colour",
             "WARNING: level 2 (star): no pg_color",
             "3 levels, 3 built, 1080 paintable cells, 5 problems, 2 warnings\n",
         }) {
        EXPECT_NE(_output.find(line), std::string::npos) << line << "\n" << _output;
    }
}

TEST_F(ContentCheckTest, BadPackListsEveryProblem) {
    Check(Pack("bad"));
    // Cells are numbered row by row, 25 to a row, so cell 30 is row 1, column 5, while cell 50 is
    // row 2, column 0.
    for (const char* problem : {
             "PROBLEM: level 1 (nogrid): the grid document has no grid for this picture",
             "PROBLEM: level 2 (badcell): cell 30 \"12345\" is not eight hexadecimal digits",
             "PROBLEM: level 2 (badcell): cell 31 \"zz00zz00\" is not eight hexadecimal digits",
             "PROBLEM: level 2 (badcell): cell 32 \"AABBCCFF\" is not written in lower case",
             "PROBLEM: level 3 (short): the grid has 600 cells, expected 625",
             "PROBLEM: level 4 (noimage): image ImagesCL/noimage.png is missing",
             "PROBLEM: level 5 (lost): category \"nowhere\" is in no collection",
             "PROBLEM: level 6: picture id \"../etc\" is not a plain name",
             "PROBLEM: level 7 (bgbad): background name \"../../x\" is not a plain name",
             "PROBLEM: level 8: no level element has this id",
             "PROBLEM: level 1 (nogrid): no collection lists this picture",
             "8 levels, 6 built, ",
         }) {
        EXPECT_NE(_output.find(problem), std::string::npos) << problem << "\n" << _output;
    }
    // Column 0 of the bad-cell picture holds junk too, which is not a problem.
    EXPECT_EQ(_output.find("cell 50"), std::string::npos) << _output;
}

namespace {

// A pack of levels written for one test: each picture is a grid of two or three colours in
// stripes, listed in one collection unless said otherwise.
struct PictureSpec {
    std::string id;
    std::vector<std::pair<std::string, int>> colours; // cell, number of rows of it (24 cells a row)
    // Written as the level's background_color: six digits without alpha, unlike the eight-digit
    // cells.
    std::string floor = "ffffff";
    // False leaves the picture out of the collection document, while its level, grid and image are
    // still written.
    bool inCollection = true;
};

// Levels are numbered from 1 in the order given, so the numbers in expected messages follow the
// position in the list. The rows of a picture must add up to at most 25, since the filler only
// tops a grid up and nothing cuts off extra rows. The streams close when the function returns,
// which puts the whole text on disk before Check reads it.
void WritePack(const std::filesystem::path& root, const std::vector<PictureSpec>& levels,
               const std::vector<std::string>& extraCollectionPictures = {}) {
    std::filesystem::create_directories(root / "XMLs");
    std::filesystem::create_directories(root / "ImagesCL");
    const auto png =
        std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / "good" / "ImagesCL" / "heart.png";
    std::ofstream lv(root / "XMLs" / "levels.xml");
    std::ofstream gr(root / "XMLs" / "gridscl.xml");
    std::ofstream co(root / "XMLs" / "collections.xml");
    lv << "<root><levels>\n";
    gr << "<root><gridscl>\n";
    co << "<root><collections><collection description=\"All\" col_name=\"all\"><images>\n";
    int n = 0;
    for (const auto& level : levels) {
        lv << "<level id=\"" << ++n << "\" image_id=\"" << level.id << "\" col_name=\"all\" image_name=\"x\" "
           << "background=\"\" background_color=\"" << level.floor << "\" pg_color=\"808080\"/>\n";
        gr << "<grid id=\"" << level.id << "\"><frames>\n";
        int row = 0;
        for (const auto& [cell, rows] : level.colours) {
            for (int r = 0; r < rows; ++r, ++row) {
                // The row opens with a comma, so splitting it at the commas gives an empty column
                // 0 and then 24 cells, 25 in all. A colour with 4 rows thus makes 4 * 24 = 96
                // paintable cells.
                gr << "<fr r=\"";
                for (int c = 1; c < 25; ++c) {
                    gr << ',' << cell;
                }
                gr << "\"/>\n";
            }
        }
        // Cells with alpha 00 are not paintable; they bring the grid to 25 rows and so to the 625
        // cells the check expects. A picture with 4 + 8 + 2 = 14 coloured rows gets 11 of these.
        for (; row < 25; ++row) {
            gr << "<fr r=\"";
            for (int c = 1; c < 25; ++c) {
                gr << ",ffffff00";
            }
            gr << "\"/>\n";
        }
        gr << "</frames></grid>\n";
        if (level.inCollection) {
            co << "<image image_id=\"" << level.id << "\" image_name=\"x\" price=\"0\"/>\n";
        }
        // A missing image would be a problem of its own and upset the exact count, so each picture
        // gets a copy of the same file. Overwriting lets an id appear twice in the list.
        std::filesystem::copy_file(png, root / "ImagesCL" / (level.id + ".png"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    // These ids get no level, grid or image here: a new id becomes an entry that no level shows,
    // and one already listed becomes a duplicate.
    for (const auto& id : extraCollectionPictures) {
        co << "<image image_id=\"" << id << "\" image_name=\"x\" price=\"0\"/>\n";
    }
    lv << "</levels></root>\n";
    gr << "</gridscl></root>\n";
    co << "</images></collection></collections></root>\n";
}

} // namespace

TEST_F(ContentCheckTest, ReadabilityRules) {
    testing_support::TempDir dir;
    // Level 1: red (4 rows), dark blue (8 rows, the main colour), orange (2 rows) on white. Red
    // and orange sort first (red byte 0x80 and up), so the middle of the three is orange.
    WritePack(dir.Path(),
              {
                  {"first", {{"d02020ff", 4}, {"1a2a80ff", 8}, {"f09020ff", 2}}},
                  {"close", {{"d02020ff", 4}, {"d42824ff", 4}, {"1a2a80ff", 4}}},          // two reds
                  {"redgreen", {{"b82a42ff", 4}, {"347f3aff", 4}, {"1a2a80ff", 4}}},       // deutan pair
                  {"pale", {{"f8e0e8ff", 4}, {"1a2a80ff", 4}, {"d02020ff", 4}}, "f4e4ea"}, // pale on pale
                  {"blank", {{"ffffff00", 25}}},
                  {"hidden", {{"d02020ff", 4}, {"1a2a80ff", 4}, {"f09020ff", 4}}, "ffffff", false},
              },
              {"orphan", "first"});
    EXPECT_EQ(Check(dir.Path()), 10) << _output; // the close reds count once per vision
    // Seven of these messages stand for one problem each and the close pair for three, 7 + 3 = 10.
    // A pair names its lower hex value first, 347f3a before b82a42, although the palette order
    // puts b82a42 first.
    for (const char* problem : {
             "PROBLEM: level 1 (first): the middle palette button is f09020, not the main colour 1a2a80",
             "PROBLEM: level 2 (close): colours d02020 and d42824 are ",
             "PROBLEM: level 3 (redgreen): colours 347f3a and b82a42 are 0.3 apart under deuteranopia vision",
             "PROBLEM: level 4 (pale): colour f8e0e8 against floor f4e4ea has contrast 1.0",
             "PROBLEM: level 5 (blank): the picture has no paintable cell",
             "PROBLEM: level 6 (hidden): no collection lists this picture",
             "PROBLEM: collection \"All\": picture orphan is shown by no level",
             "PROBLEM: collection \"All\": picture first is listed again (first in collection \"All\")",
         }) {
        EXPECT_NE(_output.find(problem), std::string::npos) << problem << "\n" << _output;
    }
    // Red and green apart in normal vision: the deutan pair is flagged under deuteranopia only.
    EXPECT_EQ(_output.find("347f3a and b82a42 are 0.3 apart under normal"), std::string::npos) << _output;
}

TEST(ContentColours, MatchReferenceFigures) {
    using beadloom::ContentColours;
    const engine::Color white{1, 1, 1, 1};
    const engine::Color black{0, 0, 0, 1};
    // Contrast is (lighter + 0.05) / (darker + 0.05) on luminance, so white and black give 1.05 /
    // 0.05 = 21 in either order.
    EXPECT_NEAR(ContentColours::Contrast(white, black), 21.0, 1e-9);
    EXPECT_NEAR(ContentColours::Contrast(black, white), 21.0, 1e-9);
    // #767676 on white is the classic 4.54:1 grey.
    const float g = 0x76 / 255.0f;
    EXPECT_NEAR(ContentColours::Contrast({g, g, g, 1}, white), 4.54, 0.01);
    EXPECT_NEAR(ContentColours::Distance(white, black), 100.0, 1e-4);
    EXPECT_NEAR(ContentColours::Distance(white, white), 0.0, 1e-9);
    // The check agrees with the generator's checker (tools/assetgen/colour.py) on a close pair.
    const engine::Color a{0xd0 / 255.0f, 0x20 / 255.0f, 0x20 / 255.0f, 1};
    const engine::Color b{0xd4 / 255.0f, 0x28 / 255.0f, 0x24 / 255.0f, 1};
    EXPECT_NEAR(ContentColours::Distance(a, b), 1.4, 0.05);
    // Pure red through the protanopia matrix: linear (0.152, 0.115, -0.004) clamped, re-encoded.
    const engine::Color red{1, 0, 0, 1};
    const engine::Color seen = ContentColours::Simulate(red, ContentColours::Vision::Protanopia);
    // Encoding turns 0.152 into 1.055 * 0.152^(1/2.4) - 0.055, about 0.426. Blue starts slightly
    // below zero, and the clamp brings it to 0.
    EXPECT_NEAR(seen.r, 0.4266, 0.001);
    EXPECT_NEAR(seen.g, 0.3727, 0.001);
    EXPECT_NEAR(seen.b, 0.0, 1e-6);
    // Red and green: far apart to most eyes, close to a deuteranope's.
    const engine::Color green{0, 0xaa / 255.0f, 0, 1};
    EXPECT_GT(ContentColours::Distance(red, green), 50.0);
    EXPECT_LT(ContentColours::Distance(red, green, ContentColours::Vision::Deuteranopia), 10.0);
}

TEST(ContentCheck, PaletteOrderAndMiddleButton) {
    using beadloom::MiddleButtonIndex;
    // The index is (count - 1) / 2 rounded down, so an even count takes the lower of its two
    // middle buttons: 4 gives 1, not 2.
    for (const auto& [count, index] :
         std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 3}}) {
        EXPECT_EQ(MiddleButtonIndex(count), index) << count;
    }
    // The expected order is that of the cells read as signed 32-bit numbers: ff0000ff has its top
    // bit set and counts as negative, so it comes before 000000ff, and 7f7f7fff is last. The
    // repeated ff0000ff gives one entry, and cells with alpha 00 give none.
    std::vector<std::string> grid(625, "ffffff00");
    grid[1] = "000000ff";
    grid[2] = "ff0000ff";
    grid[3] = "7f7f7fff";
    grid[4] = "ff0000ff";
    grid[25] = "123456ff"; // column 0: never a pixel
    EXPECT_EQ(beadloom::PaletteOrder(grid), (std::vector<std::string>{"ff0000ff", "000000ff", "7f7f7fff"}));
}

TEST_F(ContentCheckTest, UnreadableDocumentsAreProblems) {
    // Broken documents and a folder that does not exist both end in a report with 4 problems, so a
    // pack that cannot be read does not pass as one without faults.
    EXPECT_EQ(Check(Pack("malformed")), 4) << _output;
    EXPECT_NE(_output.find("PROBLEM: the level document XMLs/levels cannot be read"), std::string::npos);
    EXPECT_NE(_output.find("PROBLEM: the level document has no levels"), std::string::npos);
    EXPECT_EQ(Check(Pack("no-such-pack")), 4) << _output;
}

TEST_F(ContentCheckTest, ShippedContentIsSound) {
    const std::filesystem::path assets = BEADLOOM_ASSETS_DIR;
    if (!std::filesystem::exists(assets / "XMLs" / "levels.xml")) {
        GTEST_SKIP() << "assets/XMLs/levels.xml has not been generated yet";
    }
    // LoadLevels is called before Check and so needs the root set here. The separate minimum of 40
    // levels is there because a shortened level document could still pass the check with 0
    // problems.
    Resources::SetRoot(assets);
    LevelsSO table;
    table.LoadLevels();
    EXPECT_GE(table.Levels().size(), 40u);
    EXPECT_EQ(Check(assets), 0) << _output;
}

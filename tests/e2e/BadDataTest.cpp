// Damaged resource folders and saved levels run through the real game headless with the built-in
// player: the game names what is wrong and either plays a real level to its win or refuses to
// start with exit code 3. Each case is its own test (ctest runs them side by side) and works on its
// own copy of the shipped assets, with pictures trimmed so a level is won in a few hundred frames.

#include "support/Process.h"
#include "support/SceneTest.h"

#include "engine/PrefsStore.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Frames of 50 ms (the physics still steps at 50 Hz): a small picture is won in about 200 of them,
// and a run that reaches the limit is stranded.
constexpr long kFrameLimit = 2000;

struct GameRun {
    int exitCode = -1;
    std::string report; // standard output: the JSON report
    std::string log;    // standard error
};

GameRun RunGame(const fs::path& resources, const fs::path& data, const fs::path& scratch) {
    const fs::path errors = scratch / "stderr.txt";
    const std::string cmd = std::string("\"") + BEADLOOM_BINARY + "\" --resources \"" + resources.string() +
                            "\" --data-dir \"" + data.string() +
                            "\" --headless --autoplay --levels 1 --frames " + std::to_string(kFrameLimit) +
                            " --fixed-dt 0.05 --seed 3 --report - 2>\"" + errors.string() + "\"";
    GameRun r;
    testing_support::ProcessRun run = testing_support::RunCommand(cmd);
    r.exitCode = run.exitCode;
    r.report = std::move(run.out);
    std::ifstream in(errors);
    r.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return r;
}

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Replaces the first match of `pattern` in the file.
void Edit(const fs::path& file, const std::string& pattern, const std::string& replacement) {
    const std::string text = ReadText(file);
    const std::string edited =
        std::regex_replace(text, std::regex(pattern), replacement, std::regex_constants::format_first_only);
    ASSERT_NE(edited, text) << pattern;
    WriteText(file, edited);
}

// The grid of the first level's picture ("heart"), its text from <grid ...> to </grid>.
const char* const kHeartGrid = R"(<grid id="heart">[\s\S]*?</grid>)";

std::string HeartGridWith(const fs::path& root, const std::function<std::string(std::string)>& change) {
    const std::string text = ReadText(root / "XMLs" / "gridscl.xml");
    std::smatch m;
    EXPECT_TRUE(std::regex_search(text, m, std::regex(kHeartGrid)));
    return change(m.str());
}

void ReplaceHeartGrid(const fs::path& root, const std::function<std::string(std::string)>& change) {
    const fs::path file = root / "XMLs" / "gridscl.xml";
    const std::string text = ReadText(file);
    const std::string grid = HeartGridWith(root, change);
    WriteText(file, std::regex_replace(text, std::regex(kHeartGrid), grid,
                                       std::regex_constants::format_first_only));
}

// Keeps the first `keep` paintable cells of each colour in every picture and makes the rest
// transparent, so a level keeps its palette and flow but is won in a few hundred frames. The first
// cell of each colour stays as written, so the damage below still finds what it edits.
void TrimPictures(const fs::path& root, int keep) {
    const fs::path file = root / "XMLs" / "gridscl.xml";
    std::string text = ReadText(file);
    std::map<std::string, int, std::less<>> seen; // cells kept per colour in the current picture
    const std::string_view gridTag = "<grid ";
    const std::string_view rowAttr = " row=\"";
    size_t at = 0;
    while (true) {
        const size_t grid = text.find(gridTag, at);
        const size_t row = text.find(rowAttr, at);
        if (row == std::string::npos) {
            break;
        }
        if (grid < row) {
            seen.clear();
            at = grid + gridTag.size();
            continue;
        }
        const size_t last = text.find('"', row + rowAttr.size());
        for (size_t cell = row + rowAttr.size(); cell < last;) {
            const size_t end = std::min(text.find(',', cell), last);
            const std::string_view value(text.data() + cell, end - cell);
            if (value.size() == 8 && !value.ends_with("00") && ++seen[std::string(value)] > keep) {
                text.replace(cell, 8, "ffffff00");
            }
            cell = end + 1;
        }
        at = last;
    }
    WriteText(file, text);
}

// A copy of the shipped assets with small pictures: the folder every case damages.
void CopySmallAssets(const fs::path& root) {
    fs::copy(BEADLOOM_ASSETS_DIR, root, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    TrimPictures(root, 2);
}

struct DamagedFolder {
    const char* name; // the test's name
    void (*damage)(const fs::path& root);
    int exitCode;        // 0: a level is won; 3: the game refuses to start
    const char* message; // in the log
    bool offset = false; // the message gives the offset of the fault in the document
};

void PrintTo(const DamagedFolder& c, std::ostream* os) {
    *os << c.name;
}

const DamagedFolder kDamagedFolders[] = {
    {"TruncatedFont",
     [](const fs::path& r) {
         const std::string font = ReadText(r / "Fonts" / "GameFont.ttf");
         WriteText(r / "Fonts" / "GameFont.ttf", font.substr(0, font.size() / 2));
     },
     3, "font \"Fonts/GameFont\" is unusable"},
    {"LongUnparsableCell",
     [](const fs::path& r) {
         ReplaceHeartGrid(r, [](std::string g) {
             return std::regex_replace(g, std::regex("f24a6aff"), "f24a6azz",
                                       std::regex_constants::format_first_only);
         });
     },
     0, "not eight hexadecimal digits"},
    {"ShortCell",
     [](const fs::path& r) {
         ReplaceHeartGrid(r, [](std::string g) {
             return std::regex_replace(g, std::regex("f24a6aff"), "f24",
                                       std::regex_constants::format_first_only);
         });
     },
     0, "Level 1 cannot be played: picture \"heart\": cell"},
    {"ShortGrid",
     [](const fs::path& r) {
         ReplaceHeartGrid(r, [](std::string g) {
             return std::regex_replace(g, std::regex(R"(<fr [^>]*/>)"), "",
                                       std::regex_constants::format_first_only);
         });
     },
     0, "Level 1 cannot be played: picture \"heart\": the colour grid has 600 cells"},
    {"MissingGrid",
     [](const fs::path& r) {
         Edit(r / "XMLs" / "gridscl.xml", R"(<grid id="heart">)", R"(<grid id="hearts">)");
     },
     0, "Level 1 cannot be played: picture \"heart\" has no grid"},
    {"AllBlankPicture",
     [](const fs::path& r) {
         ReplaceHeartGrid(
             r, [](std::string g) { return std::regex_replace(g, std::regex("[0-9a-f]{8}"), "ffffff00"); });
     },
     0, "Level 1 cannot be played: picture \"heart\" has no paintable cell"},
    {"GapInTheTable",
     [](const fs::path& r) { Edit(r / "XMLs" / "levels.xml", R"(<level id="1" )", R"(<level id="100" )"); },
     0, "Level 1 cannot be played: left out of the level table: no level element"},
    {"RefusedPictureId",
     [](const fs::path& r) {
         Edit(r / "XMLs" / "levels.xml", R"(image_id="heart")", R"(image_id="../heart")");
     },
     0, "Level 1 cannot be played: left out of the level table: picture id \"../heart\""},
    {"MalformedLevelsXml",
     [](const fs::path& r) {
         const std::string text = ReadText(r / "XMLs" / "levels.xml");
         WriteText(r / "XMLs" / "levels.xml", text.substr(0, text.size() / 2));
     },
     3, "\"XMLs/levels\" is not well-formed", true},
    {"MalformedGridsXml", [](const fs::path& r) { Edit(r / "XMLs" / "gridscl.xml", "<frames>", "<frames"); },
     3, "\"XMLs/gridscl\" is not well-formed", true},
    {"MissingDocuments", [](const fs::path& r) { fs::remove_all(r / "XMLs"); }, 3,
     "XML document \"XMLs/levels\" not found"},
    {"FallingUpgradePrices",
     [](const fs::path& r) {
         Edit(r / "Settings" / "scene.json", R"("suckDelayCosts": \[0, 40, 100)",
              R"("suckDelayCosts": [0, 40, 30)");
     },
     3, "upgrades.suckDelayCosts is not increasing: 30 at level 2 after 40"},
    {"BoosterWithoutTime",
     [](const fs::path& r) {
         Edit(r / "Settings" / "scene.json", R"("speedSeconds": 30.0)", R"("speedSeconds": -1)");
     },
     3, "boosters.speedSeconds is -1"},
    {"ShopPricesNotIncreasing",
     [](const fs::path& r) { Edit(r / "Settings" / "scene.json", R"(\[0, 60, 150\])", "[0, 150, 60]"); }, 3,
     "shop.balls.prices[2] is 60, not more than the 150 before it"},
    {"NoPlayableLevel",
     [](const fs::path& r) { WriteText(r / "XMLs" / "gridscl.xml", "<root><gridscl/></root>"); }, 3,
     "none of the 46 levels of the level table can be played"},
};

class DamagedResourceFolder : public testing::TestWithParam<DamagedFolder> {};

} // namespace

TEST_P(DamagedResourceFolder, NeverStrandsOrCrashesTheGame) {
    const DamagedFolder& c = GetParam();
    testing_support::TempDir root;
    testing_support::TempDir data;
    CopySmallAssets(root.Path());
    c.damage(root.Path());
    const GameRun run = RunGame(root.Path(), data.Path(), data.Path());
    ASSERT_EQ(run.exitCode, c.exitCode) << run.log;
    EXPECT_NE(run.log.find(c.message), std::string::npos) << run.log;
    if (c.exitCode == 0) {
        const auto report = nlohmann::json::parse(run.report);
        EXPECT_EQ(report["levels_won"], 1);
        EXPECT_LT(report["frames"].get<long>(), kFrameLimit);
    }
    EXPECT_EQ(run.log.find("at offset") != std::string::npos, c.offset) << run.log;
}

INSTANTIATE_TEST_SUITE_P(BadData, DamagedResourceFolder, testing::ValuesIn(kDamagedFolders),
                         [](const testing::TestParamInfo<DamagedFolder>& info) { return info.param.name; });

// The shipped table has 46 levels. 0 reads as the last level and 47 as the first (the saved-level
// rule); anything beyond is not in the table, so the game goes on from level 1, says so and saves
// the level it landed on. The level played is won, so the store then holds the one after it.
namespace {

struct SavedLevel {
    int saved;
    int played;
    bool beyond;
};

void PrintTo(const SavedLevel& c, std::ostream* os) {
    *os << "saved " << c.saved;
}

class SavedLevelBeyondTheTable : public testing::TestWithParam<SavedLevel> {};

} // namespace

TEST_P(SavedLevelBeyondTheTable, AlwaysLandsOnARealLevel) {
    const SavedLevel& c = GetParam();
    testing_support::TempDir root;
    testing_support::TempDir data;
    CopySmallAssets(root.Path());
    {
        engine::PrefsStore store;
        ASSERT_TRUE(store.Open(data.Path() / "prefs.sqlite3"));
        ASSERT_TRUE(store.SetInt("Level", c.saved));
    }
    const GameRun run = RunGame(root.Path(), data.Path(), data.Path());
    ASSERT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(nlohmann::json::parse(run.report)["levels_won"], 1);
    EXPECT_EQ(run.log.find("Level " + std::to_string(c.saved) + " is beyond the level table") !=
                  std::string::npos,
              c.beyond)
        << run.log;
    engine::PrefsStore store;
    ASSERT_TRUE(store.Open(data.Path() / "prefs.sqlite3"));
    EXPECT_EQ(store.GetInt("Level", -1), c.played + 1);
}

INSTANTIATE_TEST_SUITE_P(BadData, SavedLevelBeyondTheTable,
                         testing::Values(SavedLevel{0, 46, false}, SavedLevel{47, 1, false},
                                         SavedLevel{48, 1, true}, SavedLevel{1000, 1, true},
                                         SavedLevel{INT_MAX, 1, true}),
                         [](const testing::TestParamInfo<SavedLevel>& info) {
                             return "Saved" + std::to_string(info.param.saved);
                         });

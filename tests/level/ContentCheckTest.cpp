#include "level/ContentCheck.h"

#include "level/LevelsSO.h"
#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include "support/GameTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

using beadloom::LevelsSO;
using beadloom::RunContentCheck;
using beadloom::XMLLoader;
using engine::Resources;

namespace {

class ContentCheckTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        engine::Debug::SetQuiet(true);
    }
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

TEST_F(ContentCheckTest, GoodPackHasNoProblems) {
    EXPECT_EQ(Check(Pack("good")), 0) << _output;
    for (const char* line : {
             "level 1: id=heart category=shapes colours=2 paintable=300\n",
             "level 2: id=star category=shapes colours=3 paintable=480\n",
             "level 3: id=heart category=animals colours=2 paintable=300\n",
             "3 levels, 3 built, 1080 paintable cells, 0 problems\n",
         }) {
        EXPECT_NE(_output.find(line), std::string::npos) << line << "\n" << _output;
    }
    EXPECT_EQ(_output.find("PROBLEM"), std::string::npos) << _output;
}

TEST_F(ContentCheckTest, BadPackListsEveryProblem) {
    EXPECT_EQ(Check(Pack("bad")), 10) << _output;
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
             "8 levels, 6 built, ",
         }) {
        EXPECT_NE(_output.find(problem), std::string::npos) << problem << "\n" << _output;
    }
    // Column 0 of the bad-cell picture holds junk too, which is not a problem.
    EXPECT_EQ(_output.find("cell 50"), std::string::npos) << _output;
}

TEST_F(ContentCheckTest, UnreadableDocumentsAreProblems) {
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
    Resources::SetRoot(assets);
    LevelsSO table;
    table.LoadLevels();
    EXPECT_GE(table.Levels().size(), 40u);
    EXPECT_EQ(Check(assets), 0) << _output;
}

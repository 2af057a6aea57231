#include "level/XMLLoader.h"

#include "engine/Debug.h"
#include "engine/Resources.h"

#include "support/GameTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using beadloom::XMLLoader;
using engine::LogCapture;
using engine::LogLevel;
using engine::Resources;

namespace {

std::filesystem::path Pack(const std::string& name) {
    return std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / name;
}

class XMLLoaderTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Resources::SetRoot(Pack("good"));
        ASSERT_TRUE(XMLLoader::LoadLevelsXML(XMLLoader::LevelsDocumentName));
        ASSERT_TRUE(XMLLoader::LoadColoredXML(XMLLoader::GridDocumentName));
        ASSERT_TRUE(XMLLoader::LoadCollectionsXML(XMLLoader::CollectionsDocumentName));
    }
};

} // namespace

TEST_F(XMLLoaderTest, ReadsLevelAttributesAndAMissingOneAsEmpty) {
    EXPECT_EQ(XMLLoader::ReturnNumberOfLevels(), 3);
    EXPECT_EQ(XMLLoader::ReturnStringAttribute(1, "image_name"), "Red Heart");
    EXPECT_EQ(XMLLoader::ReturnStringAttribute(3, "col_name"), "animals");

    LogCapture capture;
    EXPECT_EQ(XMLLoader::ReturnStringAttribute(2, "pg_color"), "");
    EXPECT_TRUE(capture.Records().empty());
}

TEST_F(XMLLoaderTest, LevelNumberWithoutElementIsAnErrorAndReadsEmpty) {
    LogCapture capture;
    EXPECT_FALSE(XMLLoader::HasLevel(4));
    EXPECT_EQ(XMLLoader::ReturnStringAttribute(4, "image_id"), "");
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Level 4"));
}

TEST_F(XMLLoaderTest, TakesEachRowStringByPositionWhateverTheAttributeName) {
    LogCapture capture;
    XMLLoader::LoadColoredImage("odd");
    // <fr a=".." b=".."/> gives the first attribute; <fr/> has no row string and is skipped.
    EXPECT_EQ(XMLLoader::ColoredRows(), (std::vector<std::string>{"x,,y,", ",z", ""}));
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Grid \"odd\": row 1"));

    XMLLoader::LoadColoredImage("star"); // rows written as <fr v="..."/>
    ASSERT_EQ(XMLLoader::ColoredRows().size(), 25u);
    EXPECT_EQ(XMLLoader::ColoredRows()[0].substr(0, 10), ",ffcc00ff,");
}

TEST_F(XMLLoaderTest, UnknownGridIdLeavesNoRows) {
    XMLLoader::LoadColoredImage("heart");
    ASSERT_FALSE(XMLLoader::ColoredRows().empty());
    XMLLoader::LoadColoredImage("Heart"); // ids compare case-sensitively
    EXPECT_TRUE(XMLLoader::ColoredRows().empty());
}

TEST_F(XMLLoaderTest, ReadsCollectionsAndTheirImages) {
    const auto collections = XMLLoader::LoadCollections();
    ASSERT_EQ(collections.size(), 2u);
    EXPECT_EQ(collections[0].description, "Shapes");
    EXPECT_EQ(collections[0].categoryID, "shapes");
    EXPECT_EQ(collections[1].categoryID, "animals");

    const auto images = XMLLoader::ReturnCollectionImages("Shapes", "cat-arg");
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0].imageID, "heart");
    EXPECT_EQ(images[0].imageName, "Red Heart");
    EXPECT_EQ(images[0].categoryID, "cat-arg");
    EXPECT_EQ(images[0].price, 100);
    EXPECT_EQ(images[1].price, 250);
    EXPECT_EQ(XMLLoader::ReturnCollectionImageNames("Shapes"),
              (std::vector<std::string>{"Red Heart", "Star"}));
    EXPECT_TRUE(XMLLoader::ReturnCollectionImages("shapes", "x").empty()); // by description, not id

    LogCapture capture;
    const auto animals = XMLLoader::ReturnCollectionImages("Animals", "animals");
    ASSERT_EQ(animals.size(), 1u);
    EXPECT_EQ(animals[0].price, 0);
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "price \"x12\""));
}

TEST_F(XMLLoaderTest, UnreadableDocumentLogsWhereAndReadsAsEmpty) {
    Resources::SetRoot(Pack("malformed"));
    const struct {
        bool (*load)(std::string_view);
        std::string_view name;
        std::string expected; // part of the error line
    } cases[] = {
        // The level element opened on line 4 is closed by </levels>: offset 80 is the name of
        // that end tag.
        {&XMLLoader::LoadLevelsXML, XMLLoader::LevelsDocumentName,
         "\"XMLs/levels\" is not well-formed: Start-end tags mismatch at offset 80"},
        // The row string's quote is never closed: offset 47 is where its value begins.
        {&XMLLoader::LoadColoredXML, XMLLoader::GridDocumentName,
         "\"XMLs/gridscl\" is not well-formed: Error parsing element attribute at offset 47"},
        {&XMLLoader::LoadCollectionsXML, XMLLoader::CollectionsDocumentName,
         "\"XMLs/collections\" is not well-formed: No document element found at offset 0"},
        {&XMLLoader::LoadLevelsXML, "XMLs/absent", "\"XMLs/absent\" not found"},
        {&XMLLoader::LoadLevelsXML, "../good/XMLs/levels", "not found"},
    };
    for (const auto& c : cases) {
        LogCapture capture;
        EXPECT_FALSE(c.load(c.name)) << c.name;
        EXPECT_TRUE(capture.Contains(LogLevel::Error, c.expected)) << c.name;
    }
    EXPECT_EQ(XMLLoader::ReturnNumberOfLevels(), 0);
    XMLLoader::LoadColoredImage("heart");
    EXPECT_TRUE(XMLLoader::ColoredRows().empty());
    EXPECT_TRUE(XMLLoader::LoadCollections().empty());
}

// The grid document is read by a quick scan when it has the plain layout and by the full parser
// otherwise: both must find the same rows, and a broken document is still refused with the
// parser's offset.
TEST_F(XMLLoaderTest, GridDocumentsReadTheSameWhicheverWayTheyAreRead) {
    testing_support::TempDir dir;
    std::filesystem::create_directories(dir.Path() / "XMLs");
    Resources::SetRoot(dir.Path());
    const auto load = [&](const std::string& grids) {
        std::ofstream(dir.Path() / "XMLs" / "gridscl.xml", std::ios::binary)
            << "<?xml version=\"1.0\"?>\n<root>\n <gridscl>\n"
            << grids << "\n </gridscl>\n</root>\n";
        return XMLLoader::LoadColoredXML(XMLLoader::GridDocumentName);
    };
    const auto rows = [](std::string_view id) {
        XMLLoader::LoadColoredImage(id);
        return XMLLoader::ColoredRows();
    };
    using Rows = std::vector<std::string>;

    // Plain layout: single and double quotes, an empty row, an end tag, a row without
    // attributes, a grid without frames, and a repeated id (the first grid counts).
    {
        LogCapture capture;
        ASSERT_TRUE(load("<grid id=\"a\"><frames><fr row='x,y'/> <fr row=\"\"></fr><fr/>"
                         "<fr  b = \"z\" row=\"w\" /></frames></grid>\n"
                         "<grid id=\"e\"/><grid id=\"a\"><frames><fr row=\"later\"/></frames></grid>"));
        EXPECT_EQ(rows("a"), (Rows{"x,y", "", "z"}));
        EXPECT_TRUE(capture.Contains(LogLevel::Warning, "Grid \"a\": row 2 has no row string"));
        EXPECT_TRUE(rows("e").empty());
        EXPECT_TRUE(rows("b").empty());
    }
    // What the full parser rewrites or skips: entities, whitespace in values, comments, text.
    ASSERT_TRUE(load("<grid id=\"a&amp;b\"><frames><fr row=\"1&lt;2\"/><!-- note --><fr row=\"p\tq\"/>"
                     "<fr row=\"r\">text</fr></frames></grid>"));
    EXPECT_EQ(rows("a&b"), (Rows{"1<2", "p q", "r"}));
    ASSERT_TRUE(load("<grid id=\"a\"><frames><fr row=\"s\"/></frames><other/></grid><!-- end -->"));
    EXPECT_EQ(rows("a"), (Rows{"s"}));

    // Broken documents are refused with the parser's description and offset.
    {
        LogCapture capture;
        EXPECT_FALSE(load("<grid id=\"a\"><frames><fr row=\"s\"/></frame></grid>"));
        EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                     "\"XMLs/gridscl\" is not well-formed: Start-end tags mismatch"));
        EXPECT_TRUE(rows("a").empty());
    }
    {
        LogCapture capture;
        EXPECT_FALSE(load("<grid id=\"a\"><frames><fr row=\"s/></frames></grid>"));
        EXPECT_TRUE(capture.Contains(LogLevel::Error,
                                     "is not well-formed: Error parsing element attribute at offset"));
    }
    // A good document after a broken one reads again.
    ASSERT_TRUE(load("<grid id=\"a\"><frames><fr row=\"t\"/></frames></grid>"));
    EXPECT_EQ(rows("a"), (Rows{"t"}));
}

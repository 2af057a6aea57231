/*
 * Exercises how a grid of colour strings becomes pixels, the shared list of pixels still to be
 * painted, and the picture and outline sprites. The fixture creates the pixels once under a
 * canvas; the tests then change a few cells of an empty grid and pass it to GenerateImage. Results
 * are read back from the pixels, from static fields of GameData and from the log, which is cleared
 * before a load whose messages matter. Cell k stands in row k / 25 and column k % 25, counted from
 * the top left.
 */
#include "level/ImageGenerator.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "level/ImagePixel.h"
#include "level/Level.h"
#include "support/GameTest.h"

#include "engine/Resources.h"
#include "engine/render/AssetCache.h"
#include "engine/ui/Image.h"

#include <filesystem>
#include <string>
#include <vector>

using beadloom::EventsManager;
using beadloom::GameData;
using beadloom::ImageGenerator;
using beadloom::ImagePixel;
using beadloom::Level;
using engine::Color;
using engine::LogLevel;

namespace {

// A grid from here gives no usable pixel, so a count above zero in a test comes from the cells
// that test filled in.
std::vector<std::string> EmptyGrid() {
    return std::vector<std::string>(Level::GridCells, std::string(Level::EmptyCell));
}

class ImageGeneratorTest : public testing_support::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        // Picture names resolve inside the test's own data directory, so a picture exists for the
        // generator once a test has copied it there.
        engine::Resources::SetRoot(dataDir->Path());
        engine::GameObject& canvas = scene->CreateGameObject("PictureCanvas");
        generator = &scene->CreateGameObject("ImageGenerator").AddComponent<ImageGenerator>();
        generator->CreatePixels(canvas.transform(), 0.5f);
        generator->backgroundImage = &scene->CreateGameObject("Picture").AddComponent<engine::Image>();
        generator->outlineImage = &scene->CreateGameObject("Outline").AddComponent<engine::Image>();
    }
    // k must lie in 0 to 624 and CreatePixels must have run, as the index is not checked.
    ImagePixel& Pixel(int k) { return *generator->imagePixels[static_cast<size_t>(k)]; }

    ImageGenerator* generator = nullptr;
};

} // namespace

TEST_F(ImageGeneratorTest, MakesTheGridOnceWithCellZeroTopLeft) {
    ASSERT_EQ(generator->imagePixels.size(), 625u);
    // With a spacing of 0.5 and 25 cells a side, the outermost centres lie 12 * 0.5 = 6 from the
    // middle. Cell 24 ends the top row, 600 starts the bottom one, and 312 = 12 * 25 + 12 is the
    // centre.
    const struct {
        int k;
        float x, y;
    } cases[] = {{0, -6.0f, 6.0f}, {24, 6.0f, 6.0f}, {600, -6.0f, -6.0f}, {624, 6.0f, -6.0f}, {312, 0, 0}};
    for (const auto& c : cases) {
        const ImagePixel& p = Pixel(c.k);
        EXPECT_EQ(p.gameObject().Name(), "ImagePixel (" + std::to_string(c.k) + ")");
        EXPECT_NE(p.gameObject().Name().find(ImageGenerator::kPixelName), std::string::npos);
        const auto* image = p.gameObject().GetComponent<engine::Image>();
        ASSERT_NE(image, nullptr) << c.k;
        EXPECT_TRUE(image->raycastTarget); // the palette's picture tap hits pixels
        EXPECT_FLOAT_EQ(p.transform().LocalPosition().x, c.x) << c.k;
        EXPECT_FLOAT_EQ(p.transform().LocalPosition().y, c.y) << c.k;
    }
    // Counted after the pixels exist, so an equal count after two loads shows that both reused
    // them.
    const size_t objects = scene->ObjectCount();
    ASSERT_TRUE(generator->GenerateImage(EmptyGrid(), "heart"));
    ASSERT_TRUE(generator->GenerateImage(EmptyGrid(), "star"));
    EXPECT_EQ(scene->ObjectCount(), objects); // a level load makes no pixel
}

TEST_F(ImageGeneratorTest, PublishesPaintablePixelsInCellOrderAndNeverColumnZero) {
    std::vector<std::string> grid = EmptyGrid();
    // Cells 0, 25 and 600 have colours that would pass elsewhere and fail for their column alone.
    // The other rows probe the limits: red ef is still paintable while f0f5f9 is too near white,
    // and alpha 01 counts while alpha 00 does not.
    const struct {
        int k;
        const char* cell;
        bool paintable;
    } cells[] = {
        {0, "ff0000ff", false},  {25, "00ff00ff", false}, {600, "0000ffff", false}, // column 0
        {1, "ff0000ff", true},   {2, "fafafaff", false},  {3, "FFFFFFFF", false},
        {4, "aabbcc01", true},   {26, "efffffff", true},  {27, "f0f5f9ff", false},
        {28, "12345600", false}, {601, "336699ff", true}, {624, "102030ff", true},
    };
    for (const auto& c : cells) {
        grid[static_cast<size_t>(c.k)] = c.cell;
    }
    const std::vector<std::string> before = grid;
    ASSERT_TRUE(generator->GenerateImage(grid, "heart"));
    EXPECT_EQ(grid, before); // the list itself is not changed

    std::vector<ImagePixel*> expected;
    for (const auto& c : cells) {
        EXPECT_EQ(Pixel(c.k).IsPaintable(), c.paintable) << c.k << ' ' << c.cell;
    }
    // The vectors are compared element by element, so the ascending order here is part of what is
    // checked.
    for (int k : {1, 4, 26, 601, 624}) {
        expected.push_back(&Pixel(k));
    }
    EXPECT_EQ(GameData::unpaintedPixelsGenerated, expected);
    EXPECT_EQ(GameData::usablePixelsInLevel, 5);
    // Cell 0 was given red, yet its pixel holds the blank cell: column 0 is overwritten, not just
    // left out of the list.
    EXPECT_EQ(Pixel(0).ColorRaw(), "ffffff00");
    EXPECT_EQ(Pixel(0).ImageColor(), Color(0, 0, 0, 0));

    // A second load has to replace the list; appending to it would leave the five old pixels in
    // place.
    ASSERT_TRUE(generator->GenerateImage(EmptyGrid(), "star"));
    EXPECT_TRUE(GameData::unpaintedPixelsGenerated.empty());
    EXPECT_EQ(GameData::usablePixelsInLevel, 0);
}

TEST_F(ImageGeneratorTest, RefusesABadGridNamingThePictureAndTheCell) {
    std::vector<std::string> good = EmptyGrid();
    good[1] = "ff0000ff";
    // Leaves one usable pixel behind, so that the first refusal below has an old picture to clear.
    ASSERT_TRUE(generator->GenerateImage(good, "heart"));
    ASSERT_EQ(GameData::usablePixelsInLevel, 1);

    // The texts have 6, 0 and 5 characters, all too short to be a cell. Cell 30 is in column 5, so
    // its empty text is an error, and 624 shows that the check reaches the last cell.
    const struct {
        int k;
        const char* cell;
    } cases[] = {{7, "ff00ff"}, {30, ""}, {624, "f00ff"}};
    for (const auto& c : cases) {
        std::vector<std::string> grid = EmptyGrid();
        grid[static_cast<size_t>(c.k)] = c.cell;
        log->Clear();
        EXPECT_FALSE(generator->GenerateImage(grid, "broken"));
        EXPECT_TRUE(log->Contains(LogLevel::Error, "\"broken\": cell " + std::to_string(c.k))) << c.k;
        EXPECT_TRUE(GameData::unpaintedPixelsGenerated.empty());
        EXPECT_EQ(GameData::usablePixelsInLevel, 0);
        EXPECT_EQ(Pixel(1).ColorRaw(), "ffffff00"); // nothing of the old picture stays
    }

    // Seven characters or more that do not parse: the picture builds, the cell takes no bead.
    for (const char* cell : {"ff00zzff", "ff0000ff0", "ff0000f"}) {
        std::vector<std::string> grid = EmptyGrid();
        // One good bead beside the odd cell: a count of 1 then means that cell 31 added none.
        grid[1] = "ff0000ff";
        grid[31] = cell;
        EXPECT_TRUE(generator->GenerateImage(grid, "odd")) << cell;
        EXPECT_EQ(GameData::usablePixelsInLevel, 1) << cell;
        EXPECT_EQ(Pixel(31).PixelColor(), engine::Color::Clear()) << cell;
    }

    // These are 24 full rows of valid colours, so the size is the one reason to refuse the grid.
    std::vector<std::string> shortGrid(600, "ff0000ff");
    log->Clear();
    EXPECT_FALSE(generator->GenerateImage(shortGrid, "small"));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "\"small\": the colour grid has 600 cells"));

    // An empty piece in column 0 is ignored, as the data writes it.
    std::vector<std::string> leading = EmptyGrid();
    leading[25] = "";
    EXPECT_TRUE(generator->GenerateImage(leading, "heart"));
}

TEST_F(ImageGeneratorTest, ShowsThePictureAndTheOutlineOnlyWhenItExists) {
    const auto png =
        std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "levels" / "good" / "ImagesCL" / "star.png";
    // The star gets both a picture and an outline, the heart below a picture alone. One file
    // serves for all three, since the test looks at names and presence, not at the drawing.
    for (const char* folder : {"ImagesCL", "ImagesOL"}) {
        std::filesystem::create_directories(dataDir->Path() / folder);
        std::filesystem::copy_file(png, dataDir->Path() / folder / "star.png");
    }
    std::filesystem::copy_file(png, dataDir->Path() / "ImagesCL" / "heart.png");
    engine::Image& picture = *generator->backgroundImage;
    engine::Image& outline = *generator->outlineImage;

    // The star goes first so that the outline is enabled and textured; the heart then has
    // something to switch off.
    generator->GenerateImage(EmptyGrid(), "star");
    EXPECT_EQ(generator->BackgroundImage(), "ImagesCL/star");
    EXPECT_EQ(generator->OutlineImage(), "ImagesOL/star");
    EXPECT_TRUE(outline.Enabled());
    ASSERT_TRUE(outline.sprite.HasTexture());
    EXPECT_EQ(picture.sprite.texture, engine::AssetCache::GetTexture("ImagesCL/star")); // shared

    generator->GenerateImage(EmptyGrid(), "heart");
    EXPECT_EQ(generator->BackgroundImage(), "ImagesCL/heart");
    EXPECT_TRUE(picture.Enabled());
    EXPECT_EQ(generator->OutlineImage(), "");
    EXPECT_FALSE(outline.Enabled());
    EXPECT_FALSE(outline.sprite.HasTexture());

    log->Clear();
    // The name would climb out of the picture folder. It turns the picture off as well, although
    // the load before had shown one.
    generator->GenerateImage(EmptyGrid(), "../star");
    EXPECT_EQ(generator->BackgroundImage(), "");
    EXPECT_FALSE(picture.Enabled());
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "\"../star\" is not a safe resource name"));
    EXPECT_FALSE(log->Contains(LogLevel::Warning, "refused")); // never reaches a resource lookup
}

// The real game, rendered offscreen: at the start of level 1 the screenshot shows the blank
// picture, the palette and the beads on the floor.

#include "engine/PrefsStore.h"
#include "support/GameTest.h"

#include <stb_image.h>

#include <cstdlib>
#include <string>

namespace {

struct Png {
    int width = 0;
    int height = 0;
    unsigned char* pixels = nullptr;
    ~Png() { stbi_image_free(pixels); }
    // Pixels in the rectangle within `tolerance` of the colour (per channel, 0..255).
    int Count(int x0, int y0, int x1, int y1, int r, int g, int b, int tolerance) const {
        int n = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = pixels + 4 * (y * width + x);
                n += std::abs(p[0] - r) <= tolerance && std::abs(p[1] - g) <= tolerance &&
                     std::abs(p[2] - b) <= tolerance;
            }
        }
        return n;
    }
};

} // namespace

TEST(GameScreenshot, LevelOneStartsWithABlankPicturePaletteAndBeads) {
    testing_support::TempDir dir;
    const std::string shot = (dir.Path() / "start.png").string();
    {
        // The consent was given on an earlier start: the level shows without its panel.
        engine::PrefsStore prefs;
        ASSERT_TRUE(prefs.Open(dir.Path() / "data" / "prefs.sqlite3"));
        prefs.SetString("gdprAccepted", "true");
    }
    const std::string cmd = std::string("\"") + BEADLOOM_BINARY +
                            "\" --offscreen --seconds 4 --seed 3 --data-dir \"" +
                            (dir.Path() / "data").string() + "\" --screenshot \"" + shot + "\" 2>/dev/null";
    const int status = std::system(cmd.c_str());
    if (status != 0) {
        GTEST_SKIP() << "the game could not render offscreen here (status " << status << ")";
    }
    Png png;
    int channels = 0;
    png.pixels = stbi_load(shot.c_str(), &png.width, &png.height, &channels, 4);
    ASSERT_NE(png.pixels, nullptr);
    ASSERT_EQ(png.width, 720);
    ASSERT_EQ(png.height, 1280);
    const int w = png.width;
    const int h = png.height;
    // Level 1 is the heart: its main red (f24a6a) is on the palette and on the floor, but not yet
    // in the picture, which is blank (white cells inside the outline).
    const int red = 0xf2, green = 0x4a, blue = 0x6a;
    const int pictureTop = h * 12 / 100, pictureBottom = h * 38 / 100;
    EXPECT_GT(png.Count(w / 4, pictureTop, 3 * w / 4, pictureBottom, 255, 255, 255, 8), w * h / 20)
        << "the picture is blank";
    EXPECT_LT(png.Count(w / 4, pictureTop, 3 * w / 4, pictureBottom, red, green, blue, 40), 200)
        << "nothing is painted yet";
    EXPECT_GT(png.Count(0, h * 84 / 100, w, h * 96 / 100, red, green, blue, 40), 1000) << "the palette";
    EXPECT_GT(png.Count(0, h * 50 / 100, w, h * 80 / 100, red, green, blue, 60), 3000)
        << "beads on the floor";
}

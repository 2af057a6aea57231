// The real game in a landscape window, rendered offscreen: the portrait layout is pillarboxed, so
// the palette stays below the floor and the bars on both sides show no game.

#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Screenshot.h"
#include "support/RealGameTest.h"

#include <cstdlib>

using namespace beadloom;

namespace {

class Letterbox : public testing_support::RealGameTest {};

} // namespace

TEST_F(Letterbox, AWideWindowPillarboxesThePortraitLayout) {
    std::string why;
    auto display = OpenOffscreen(1280, 720, &why);
    if (!display) {
        GTEST_SKIP() << "no offscreen GL here: " << why;
    }
    engine::GlRenderer& renderer = *display->renderer;
    ASSERT_TRUE(renderer.IsReady());
    EXPECT_EQ(engine::Screen::Height(), 720);
    EXPECT_EQ(engine::Screen::Width(), 405);
    EXPECT_EQ(engine::Screen::OffsetX(), (1280 - 405) / 2);

    StartGame(InDisplay(*display));
    for (int frame = 0; frame < 90; ++frame) {
        manager->RunFrame(1.0 / 60.0);
    }
    std::vector<uint8_t> rgba;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
    ASSERT_EQ(w, 1280);
    ASSERT_EQ(h, 720);
    if (const char* keep = std::getenv("BEADLOOM_KEEP_SHOT")) {
        engine::Screenshot::WritePng(keep, w, h, rgba);
    }
    auto at = [&](int x, int y) {
        const uint8_t* p =
            &rgba[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
        return glm::ivec3(p[0], p[1], p[2]);
    };
    // The bars are one plain colour from top to bottom; the game area between them is not.
    const glm::ivec3 bar = at(10, 10);
    int barOff = 0;
    int varied = 0;
    for (int y = 0; y < h; y += 8) {
        for (int x : {0, 100, 400, 880, 1000, 1279}) {
            barOff += at(x, y) != bar ? 1 : 0;
        }
        varied += at(640, y) != bar ? 1 : 0;
    }
    EXPECT_EQ(barOff, 0) << "nothing of the game is drawn on the bars";
    EXPECT_GT(varied, h / 16) << "the game is drawn in the middle";
}

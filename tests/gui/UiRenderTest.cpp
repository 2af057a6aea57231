// Offscreen pixel tests of the canvas pass: UI trees drawn through the GL renderer and probed.
// Without a GL ES 3.0 context they are skipped with the reason.
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/SdfFont.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRenderer.h"

#include "support/GlWindowTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

using testing_support::Rgb;

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 4) {
    return testing_support::NearRgb(actual, expected, tolerance);
}

// A 270 x 480 screen: a quarter of the reference resolution, so 4 canvas units are one pixel and
// canvas (x, y) is pixel (135 + x / 4, 240 - y / 4).
class UiRender : public testing_support::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        OpenWindow(kW, kH);
        // A skip or fatal failure in OpenWindow ends only that call. Without this check, setting
        // up would go on without a usable window.
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        // The canvas pass is a system of the scene; the fixture keeps only a plain pointer to it,
        // for Draw.
        ui = &scene->AddSystem<UiRenderer>(*scene);
    }

    GameObject& MakeCanvas(const char* name, int sortOrder) {
        GameObject& go = scene->CreateGameObject(name);
        go.AddComponent<Canvas>().sortOrder = sortOrder;
        return go;
    }
    // The anchor is the canvas centre, so `at` is the offset from there in canvas units with y
    // upwards, and `size` is in the same units.
    Image& MakeImage(GameObject& parent, glm::vec2 at, glm::vec2 size, Color color) {
        GameObject& go = scene->CreateGameObject("Image", &parent.transform());
        Image& image = go.AddComponent<Image>();
        image.color = color;
        RectTransform::Of(go).Place({0.5f, 0.5f}, size, at);
        return image;
    }

    // Submits the canvases directly, without running a scene frame, so a test can change a
    // component and call this again to see the effect. The readback comes after EndFrame because
    // the probes use the copied pixels.
    void Draw() {
        renderer->BeginFrame(kW, kH, Color::Black());
        ui->Submit(*renderer);
        renderer->EndFrame();
        ReadFrame();
        if (const char* dir = std::getenv("BEADLOOM_UI_SHOTS")) { // for looking at the frames
            const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
            // The counter gives each Draw of a test its own file, ending in _0, _1 and so on;
            // otherwise a later frame would overwrite an earlier one.
            renderer->SaveScreenshot(std::string(dir) + "/" + info->name() + "_" + std::to_string(_shot++) +
                                     ".png");
        }
    }

    static constexpr int kW = 270;
    static constexpr int kH = 480;
    UiRenderer* ui = nullptr;

private:
    int _shot = 0;
};

} // namespace

TEST_F(UiRender, ImageCoversItsRectangleInItsColour) {
    GameObject& canvas = MakeCanvas("Canvas", 0);
    // Canvas x 40..440, y -160..240 -> pixels x 145..245, y 180..280.
    MakeImage(canvas, {240, 40}, {400, 400}, {1, 0.5f, 0, 1});
    Draw();
    // The right and bottom edges are excluded, so the last covered pixels are 244 and 279. The 0.5
    // green comes out as 127.5, within tolerance of 128.
    for (auto [x, y] : {std::pair{145, 180}, {244, 180}, {145, 279}, {244, 279}, {195, 230}}) {
        EXPECT_TRUE(Near(At(x, y), {255, 128, 0})) << "inside at " << x << "," << y;
    }
    for (auto [x, y] : {std::pair{144, 230}, {245, 230}, {195, 179}, {195, 280}, {10, 10}}) {
        EXPECT_TRUE(Near(At(x, y), {0, 0, 0})) << "outside at " << x << "," << y;
    }
}

TEST_F(UiRender, SortOrderAndCanvasGroupAlphaDecideWhichColourWins) {
    GameObject& green = MakeCanvas("Green", 0);
    // 1080 x 1920 canvas units fill the whole 270 x 480 screen, so green shows wherever red does
    // not cover it.
    MakeImage(green, {0, 0}, {1080, 1920}, {0, 1, 0, 1});
    GameObject& red = MakeCanvas("Red", 1);
    MakeImage(red, {0, 0}, {400, 400}, {1, 0, 0, 1});
    Draw();
    EXPECT_TRUE(Near(At(135, 240), {255, 0, 0}));
    EXPECT_TRUE(Near(At(20, 20), {0, 255, 0}));

    // Below green's order of 0, so red is now drawn first and the full-screen green hides it,
    // although red was created later.
    red.GetComponent<Canvas>()->sortOrder = -1;
    Draw();
    EXPECT_TRUE(Near(At(135, 240), {0, 255, 0}));

    red.GetComponent<Canvas>()->sortOrder = 1;
    // The group's alpha multiplies into the image below it: opaque red at 0.5 over green gives
    // half of each. At 0 further down, the image leaves no trace.
    red.AddComponent<CanvasGroup>().alpha = 0.5f;
    Draw();
    EXPECT_TRUE(Near(At(135, 240), {128, 128, 0})); // half red over green

    red.GetComponent<CanvasGroup>()->alpha = 0.0f;
    Draw();
    EXPECT_TRUE(Near(At(135, 240), {0, 255, 0}));
}

TEST_F(UiRender, RadialFillOfAQuarterCoversTheUpperRightQuarter) {
    GameObject& canvas = MakeCanvas("Canvas", 0);
    Image& ring = MakeImage(canvas, {0, 0}, {800, 800}, {1, 1, 1, 1}); // pixels 35..235 x 140..340
    ring.type = Image::Type::Filled;
    ring.fillMethod = Image::FillMethod::Radial360;
    ring.fillOrigin = Image::FillOrigin::Top;
    // A quarter turn from the top that runs clockwise, which is why the upper right is the part
    // that fills.
    ring.fillAmount = 0.25f;
    Draw();
    // The ring is centred on pixel (135, 240). Each probe is 50 pixels away on both axes, in the
    // middle of its quarter.
    EXPECT_TRUE(Near(At(185, 190), {255, 255, 255})); // upper right
    EXPECT_TRUE(Near(At(85, 190), {0, 0, 0}));        // upper left
    EXPECT_TRUE(Near(At(85, 290), {0, 0, 0}));        // lower left
    EXPECT_TRUE(Near(At(185, 290), {0, 0, 0}));       // lower right
    // Counting the area catches a wrong sweep angle that the four probes would miss. A pixel
    // counts once it is more than about half covered.
    int lit = 0;
    for (int y = 140; y < 340; ++y) {
        for (int x = 35; x < 235; ++x) {
            lit += At(x, y).r > 127 ? 1 : 0;
        }
    }
    EXPECT_NEAR(lit, 100 * 100, 200); // a quarter of the 200 x 200 pixels, give or take the edges
}

TEST_F(UiRender, TextDrawsInsideItsRectangleWithItsOutlineColour) {
    // The root has to be set before the font is loaded, since the name is resolved against it.
    Resources::SetRoot(BEADLOOM_ASSETS_DIR);
    std::shared_ptr<SdfFont> font = SdfFont::Load("Fonts/GameFont");
    if (!font) {
        GTEST_SKIP() << "no Fonts/GameFont";
    }
    GameObject& canvas = MakeCanvas("Canvas", 0);
    GameObject& go = scene->CreateGameObject("Label", &canvas.transform());
    Text& text = go.AddComponent<Text>();
    text.font = font;
    text.text = "88";
    text.color = {1, 1, 1, 1};
    text.outlineColor = {0, 0, 1, 1};
    text.outlineWidth = 24; // 6 pixels
    // The size is chosen between the two limits to suit the rectangle. 600 is far more than a
    // height of 400 units can hold, so the fitting really is put to work.
    text.autoSize = true;
    text.minSize = 20;
    text.maxSize = 600;
    // Canvas -320..320 x -200..200 -> pixels 55..215 x 190..290.
    RectTransform::Of(go).Place({0.5f, 0.5f}, {640, 400});
    Draw();
    int white = 0;
    int blue = 0;
    int strayOutside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Rgb p = At(x, y);
            const bool inside = x >= 55 && x < 215 && y >= 190 && y < 290;
            const bool lit = p.r + p.g + p.b > 40;
            if (!inside) {
                // Outline pixels count as stray too, so the fitted text must leave room for its
                // outline inside the rectangle.
                strayOutside += lit ? 1 : 0;
                continue;
            }
            white += (p.r > 200 && p.g > 200 && p.b > 200) ? 1 : 0;
            blue += (p.b > 200 && p.r < 60 && p.g < 60) ? 1 : 0;
        }
    }
    EXPECT_GT(white, 500);
    EXPECT_GT(blue, 300);
    EXPECT_EQ(strayOutside, 0);
}

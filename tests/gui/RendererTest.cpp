// Offscreen GL tests of the renderer: every test draws a small frame and probes its pixels.
// Without any GL ES 3.0 context (no Mesa, no EGL) they are skipped with the reason.
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdfFont.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

#include "support/GlWindowTest.h"
#include <glm/gtc/matrix_transform.hpp>

#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace engine;

namespace {

using testing_support::Rgb;

::testing::AssertionResult Near(Rgb actual, Rgb expected, int tolerance = 3) {
    return testing_support::NearRgb(actual, expected, tolerance);
}

// The one system file these tests use. Only the SDF text test reads it, and that test skips when
// the font is not installed.
const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Each test brackets its submissions with Begin and End, then probes pixels with At. Pixel y
// counts down from the top, in the same sense as UI list coordinates.
class RendererTest : public testing_support::GlWindowTest {
protected:
    void SetUp() override {
        GlWindowTest::SetUp();
        Open(WindowOptions::OffscreenBackend::Auto);
    }
    // Kept apart from SetUp so that a test can open a second window with another backend.
    void Open(WindowOptions::OffscreenBackend backend) { OpenWindow(kW, kH, backend); }

    void Begin(Color clear = Color::Black()) { renderer->BeginFrame(kW, kH, clear); }
    // The readback has to follow EndFrame, because At looks at the pixels that ReadFrame fetched
    // and not at the live framebuffer.
    void End() {
        renderer->EndFrame();
        ReadFrame();
    }

    static constexpr int kW = 160;
    static constexpr int kH = 120;
};

} // namespace

TEST_F(RendererTest, SolidQuadCoversExactlyItsRectangle) {
    // Rect takes x, y, width and height, so this one spans x 20 to 70 and y 10 to 40 with the far
    // edges excluded. The last covered pixel is 20 + 50 - 1 = 69 across and 10 + 30 - 1 = 39 down.
    UiDrawList list;
    list.AddRect({}, Rect(20, 10, 50, 30), Color(1, 0, 0, 1));
    Begin(Color(0, 0, 1, 1));
    renderer->SubmitUi(list);
    End();
    for (auto [x, y] : {std::pair{20, 10}, {69, 10}, {20, 39}, {69, 39}, {45, 25}}) {
        EXPECT_TRUE(Near(At(x, y), {255, 0, 0})) << "inside at " << x << "," << y;
    }
    // One pixel beyond the left, right, top and bottom edges, plus a far point. Together with the
    // corners above, a shift or a growth by a single pixel fails the test.
    for (auto [x, y] : {std::pair{19, 10}, {70, 10}, {20, 9}, {20, 40}, {150, 110}}) {
        EXPECT_TRUE(Near(At(x, y), {0, 0, 255})) << "outside at " << x << "," << y;
    }
    EXPECT_EQ(renderer->DrawCallCount(), 1);
}

TEST_F(RendererTest, LaterGeometryBlendsOverEarlierInOrder) {
    UiDrawList first;
    UiDrawList second;
    first.AddRect({}, Rect(10, 10, 60, 60), Color(0, 0, 1, 1));
    first.AddRect({}, Rect(40, 10, 60, 60), Color(1, 0, 0, 0.5f)); // same list, later: on top
    second.AddRect({}, Rect(10, 80, 60, 30), Color(0, 1, 0, 1));
    // The clip holds only until PopClipRect and applies to what is added in between, so the green
    // rectangle already in the list keeps its full width.
    second.PushClipRect(Rect(0, 0, 30, 120));
    second.AddRect({}, Rect(10, 80, 60, 30), Color(1, 1, 1, 1)); // cut to x < 30
    second.PopClipRect();
    Begin();
    renderer->SubmitUi(first);
    renderer->SubmitUi(second);
    End();
    // Blue spans x 10 to 70 and red x 40 to 100, so the three probes fall on blue alone (20), on
    // the overlap (55) and on red alone (85).
    EXPECT_TRUE(Near(At(20, 30), {0, 0, 255}));
    EXPECT_TRUE(Near(At(55, 30), {128, 0, 128})); // half red over blue
    EXPECT_TRUE(Near(At(85, 30), {128, 0, 0}));   // half red over black
    EXPECT_TRUE(Near(At(20, 90), {255, 255, 255}));
    // Pixels 29 and 30 sit on either side of the clip edge: the last white one and the first that
    // still shows the green below.
    EXPECT_TRUE(Near(At(29, 90), {255, 255, 255}));
    EXPECT_TRUE(Near(At(30, 90), {0, 255, 0}));
    EXPECT_EQ(renderer->DrawCallCount(), 3); // first list: 1 batch; second: 2 (clip changes)
}

TEST_F(RendererTest, WorldSpaceListIsPlacedByItsMatrixAndTheCamera) {
    // A 100 x 100 unit canvas shown as a 2 x 2 square at the origin, facing a camera on -z;
    // its top half red, its bottom half blue (list y points down).
    UiDrawList canvas;
    canvas.AddRect({}, Rect(0, 0, 100, 50), Color(1, 0, 0, 1));
    canvas.AddRect({}, Rect(0, 50, 100, 50), Color(0, 0, 1, 1));
    // The scale applies first, then the translation: canvas (0, 0) lands at (-1, 1) and (100, 100)
    // at (-1 + 2, 1 - 2) = (1, -1). The negative y scale turns the list's downward y into the
    // world's upward y.
    const glm::mat4 model =
        glm::scale(glm::translate(glm::mat4(1.0f), glm::vec3(-1, 1, 0)), glm::vec3(0.02f, -0.02f, 0.02f));
    const Camera camera = Camera::LookingAt({0, 0, -5}, {0, 0, 0});
    Begin();
    renderer->SetCamera(camera);
    renderer->SubmitUi(canvas, model);
    End();
    // The expected corners come from the camera's own projection, so the test checks that the
    // renderer and WorldToScreenPoint agree and needs no hand-computed pixel positions.
    const glm::vec2 viewport(kW, kH);
    const glm::vec3 topLeft = camera.WorldToScreenPoint({-1, 1, 0}, viewport);
    const glm::vec3 bottomRight = camera.WorldToScreenPoint({1, -1, 0}, viewport);
    // The insets below assume that screen x grows to the right and y downwards. If a corner came
    // out swapped, the probes would land outside the square for the wrong reason.
    ASSERT_LT(topLeft.x, bottomRight.x);
    ASSERT_LT(topLeft.y, bottomRight.y);
    // Two pixels inside each edge, so that rounding of the projected corners cannot decide a
    // probe.
    const int x0 = static_cast<int>(topLeft.x) + 2;
    const int x1 = static_cast<int>(bottomRight.x) - 2;
    const int y0 = static_cast<int>(topLeft.y) + 2;
    const int y1 = static_cast<int>(bottomRight.y) - 2;
    EXPECT_TRUE(Near(At(x0, y0), {255, 0, 0}));
    EXPECT_TRUE(Near(At(x1, y0), {255, 0, 0}));
    EXPECT_TRUE(Near(At(x0, y1), {0, 0, 255}));
    EXPECT_TRUE(Near(At(x1, y1), {0, 0, 255}));
    // x0 is already two pixels inside, so going back four lands two pixels outside the left edge.
    // The next probe does the same below the bottom edge.
    EXPECT_TRUE(Near(At(x0 - 4, y0), {0, 0, 0}));
    EXPECT_TRUE(Near(At(x1, y1 + 4), {0, 0, 0}));
}

TEST_F(RendererTest, OpaqueItemsSharingAMeshDrawInOneInstancedCall) {
    const auto bead = Mesh::Sphere(8, 6);
    // 2 x 8 x (6 - 1) = 80: the two pole bands have one triangle per segment and the four bands
    // between them have two. The triangle total checked below rests on this number.
    ASSERT_EQ(bead->TriangleCount(), 80u);
    NullRenderer null;
    const Camera camera = Camera::LookingAt({0, 0, -30}, {0, 0, 0});
    // Takes the base Renderer so that the GL and the null renderer receive identical submissions.
    // It leaves the frame open, since the GL one must finish through End, which also reads the
    // pixels back.
    auto frame = [&](Renderer& r) {
        r.BeginFrame(kW, kH, Color::Black());
        r.SetCamera(camera);
        // 600 beads in a 30 x 20 grid, red on the left half, green on the right.
        for (int i = 0; i < 600; ++i) {
            // Columns run from -14.5 to 14.5 and never hit 0, so the colour test below splits them
            // evenly, 15 red and 15 green. The row uses integer division: i = 59 gives column 29,
            // row 1.
            const float x = static_cast<float>(i % 30) - 14.5f;
            const float y = static_cast<float>(i / 30) - 9.5f;
            const glm::mat4 model =
                glm::scale(glm::translate(glm::mat4(1.0f), {x * 0.9f, y * 0.9f, 0}), glm::vec3(0.85f));
            r.Submit3D(bead.get(), model, x < 0 ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1));
        }
    };
    frame(*renderer);
    End();
    EXPECT_EQ(renderer->DrawCallCount(), 1);
    EXPECT_EQ(renderer->LastFrameStats().instances, 600);
    EXPECT_EQ(renderer->LastFrameStats().triangles, 600 * 80);
    // Lit beads keep their hue: the left ones red, the right ones green.
    const Rgb left = At(kW / 2 - 20, kH / 2);
    const Rgb right = At(kW / 2 + 20, kH / 2);
    // Lighting changes the brightness across a bead, so the checks compare against loose limits
    // and not exact colours.
    EXPECT_GT(left.r, 100);
    EXPECT_LT(left.g, 60);
    EXPECT_GT(right.g, 100);
    EXPECT_LT(right.r, 60);

    frame(null);
    null.EndFrame();
    // The null renderer must count batches as the GL one does, so that draw call figures taken
    // without a GPU mean the same.
    EXPECT_EQ(null.DrawCallCount(), 1);
    EXPECT_EQ(null.LastFrameStats().instances, 600);
}

TEST_F(RendererTest, TransparentItemsBlendBackToFront) {
    const auto quad = Mesh::Quad();
    const Camera camera = Camera::LookingAt({0, 0, -5}, {0, 0, 0});
    Begin();
    renderer->SetCamera(camera);
    // Submitted near first: the renderer must still draw the far one first.
    renderer->Submit3D(quad.get(), glm::scale(glm::translate(glm::mat4(1.0f), {0, 0, -1}), glm::vec3(3)),
                       Color(0, 0, 1, 0.5f), Material3D{nullptr, true, true});
    renderer->Submit3D(quad.get(), glm::scale(glm::mat4(1.0f), glm::vec3(3)), Color(1, 0, 0, 0.5f),
                       Material3D{nullptr, true, true});
    End();
    // The far red quad over black gives (128, 0, 0), and half blue over that gives (64, 0, 128).
    // Blending in submission order would give (128, 0, 64) instead, so the red and blue values
    // reveal the order.
    EXPECT_TRUE(Near(At(kW / 2, kH / 2), {64, 0, 128}));
    EXPECT_EQ(renderer->DrawCallCount(), 1); // neighbours in the sorted order share a call
}

TEST_F(RendererTest, QuadShowsItsFrontToTheDefaultCameraAndCullsItsBack) {
    const auto quad = Mesh::Quad();
    const glm::mat4 model = glm::scale(glm::mat4(1.0f), glm::vec3(2));
    // From z = -5 the camera looks at the front and the quad is white. From z = 5 it looks at the
    // back, which is culled, so the black clear colour remains.
    for (const float side : {-5.0f, 5.0f}) {
        Begin();
        renderer->SetCamera(Camera::LookingAt({0, 0, side}, {0, 0, 0}));
        renderer->Submit3D(quad.get(), model, Color(1, 1, 1, 1), Material3D{nullptr, false, true});
        End();
        const bool front = side < 0.0f;
        EXPECT_TRUE(Near(At(kW / 2, kH / 2), front ? Rgb{255, 255, 255} : Rgb{0, 0, 0}))
            << "camera z " << side;
    }
}

TEST_F(RendererTest, LitCubeIsBrightestOnTheFaceTowardsTheLight) {
    const auto cube = Mesh::Cube();
    DirectionalLight light;
    light.direction = {0, 0, 1}; // travels along +z: lights the -z face the camera sees
    light.intensity = 1.0f;
    light.color = Color(1, 1, 1, 1);
    light.ambient = Color(0.2f, 0.2f, 0.2f, 1);
    const Camera camera = Camera::LookingAt({0, 0, -4}, {0, 0, 0});
    Rgb lit{}, unlitSide{};
    for (int pass = 0; pass < 2; ++pass) {
        Begin();
        renderer->SetCamera(camera);
        // Replaces the direction set above. Reversed in the second pass, the light travels away
        // from the visible face, which leaves that face with the ambient part alone.
        light.direction = pass == 0 ? glm::vec3(0, 0, 1) : glm::vec3(0, 0, -1);
        renderer->SetLight(light);
        renderer->Submit3D(cube.get(), glm::mat4(1.0f), Color(0.8f, 0.8f, 0.8f, 1));
        End();
        (pass == 0 ? lit : unlitSide) = At(kW / 2, kH / 2);
    }
    // Limits, not exact values: the test fixes which face is bright and which is dim, and leaves
    // the precise shading open.
    EXPECT_GT(lit.r, 180);
    EXPECT_LT(unlitSide.r, 80);
    EXPECT_GT(unlitSide.r, 0); // ambient still shows it
}

TEST_F(RendererTest, SdfTextDrawsInsideItsRectangleWithItsOutline) {
    if (!fs::exists(kFontPath)) {
        GTEST_SKIP() << "no test font at " << kFontPath;
    }
    std::ifstream in(kFontPath, std::ios::binary);
    // The extra parentheses around the first iterator are needed: without them the line would
    // declare a function instead of a vector.
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto font = SdfFont::FromTtf(std::move(ttf), "DejaVuSans-Bold");
    ASSERT_NE(font, nullptr);
    TextStyle style;
    style.size = 40;
    style.color = Color(1, 1, 1, 1);
    style.outlineColor = Color(1, 0, 0, 1);
    style.outlineWidth = 3;
    const Rect box(30, 30, 100, 60);
    UiDrawList list;
    // The returned rectangle is what the layout says it covered; it is compared below with the box
    // and with MeasureText.
    const Rect covered = font->AppendText(list, "H8", box, style);
    list.AddRect({}, Rect(0, 0, 10, 10), Color(0, 1, 0, 1)); // untextured: joins the text's call
    Begin();
    renderer->SubmitUi(list);
    End();
    int white = 0;
    int red = 0;
    int outside = 0;
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            const Rgb p = At(x, y);
            // Nearly black pixels count as background, so only visible ink reaches the checks
            // below.
            if (p.r + p.g + p.b < 30) {
                continue;
            }
            // Tests the pixel's centre against the box. The second condition exempts the green 10
            // x 10 square in the corner, which lies outside the box on purpose.
            if (!box.Contains({x + 0.5f, y + 0.5f}) && (x >= 10 || y >= 10)) {
                ++outside;
            }
            // Only full white and full red are counted. Blended edge pixels fall in neither group.
            if (p.r > 230 && p.g > 230 && p.b > 230) {
                ++white;
            } else if (p.r > 200 && p.g < 40 && p.b < 40) {
                ++red;
            }
        }
    }
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(Near(At(5, 5), {0, 255, 0}));
    EXPECT_EQ(renderer->DrawCallCount(), 1);
    EXPECT_GT(white, 150);
    EXPECT_GT(red, 100);
    // Centred in the box, and as wide as measured.
    EXPECT_NEAR(covered.Center().x, box.Center().x, 1.0f);
    EXPECT_NEAR(covered.width, font->MeasureText("H8", 40).x, 0.01f);
    // Anti-aliased: the fill's edge has in-between shades.
    int shades = 0;
    // Walks the middle row. Fill and outline both have full red and differ in green and blue, so a
    // green value strictly between 40 and 220 marks a blend of the two.
    for (int x = 0; x < kW; ++x) {
        const Rgb p = At(x, kH / 2);
        shades += (p.r > 200 && p.g > 40 && p.g < 220) ? 1 : 0;
    }
    EXPECT_GT(shades, 0);
}

TEST_F(RendererTest, MissingTextureFallsBackToTheColourWithAWarning) {
    // Must exist before the load, or the warning would be logged with nothing there to capture it.
    LogCapture log;
    const auto texture = Texture::Load("Sprites/NoSuchSprite");
    EXPECT_EQ(texture, nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Sprites/NoSuchSprite"));
    UiMaterial material;
    // The pointer is null here, and a material with a null texture draws the plain vertex colour.
    material.texture = texture.get();
    UiDrawList list;
    list.AddRect(material, Rect(0, 0, kW, kH), Color(0, 1, 0, 1));
    Begin();
    renderer->SubmitUi(list);
    End();
    EXPECT_TRUE(Near(At(kW / 2, kH / 2), {0, 255, 0}));
}

TEST_F(RendererTest, TexturedQuadSamplesTheImageUpright) {
    // 2 x 2 pixel art: top row red, green; bottom row blue, white. Nearest filtering.
    std::vector<uint8_t> px = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    // Four RGBA pixels make 16 bytes, with the top row first. The material keeps a plain pointer
    // to this texture, so it has to live until the frame is drawn.
    const Texture texture(2, 2, px, TextureOptions{true, false, true});
    UiMaterial material;
    material.texture = &texture;
    UiDrawList list;
    list.AddRect(material, Rect(0, 0, 100, 100), Color::White());
    Begin();
    renderer->SubmitUi(list);
    End();
    // Each texel is stretched to 50 x 50 pixels, and the probes sit at the texel centres. A
    // vertical flip would swap red with blue.
    EXPECT_TRUE(Near(At(25, 25), {255, 0, 0}));
    EXPECT_TRUE(Near(At(75, 25), {0, 255, 0}));
    EXPECT_TRUE(Near(At(25, 75), {0, 0, 255}));
    EXPECT_TRUE(Near(At(75, 75), {255, 255, 255}));
}

TEST_F(RendererTest, ScreenshotWritesTheFrameAsPng) {
    UiDrawList list;
    list.AddRect({}, Rect(0, 0, kW, 10), Color(1, 1, 0, 1)); // a yellow band along the top
    Begin(Color(0, 0, 0, 1));
    renderer->SubmitUi(list);
    // Ends the frame without the readback that End does, since this test takes its pixels from the
    // written file.
    renderer->EndFrame();
    const fs::path path = dataDir->Path() / "shot.png";
    ASSERT_TRUE(renderer->SaveScreenshot(path));
    int w = 0;
    int h = 0;
    int n = 0;
    // The last argument forces four channels whatever the file stores, so the offsets below can
    // count four bytes per pixel.
    unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(w, kW);
    EXPECT_EQ(h, kH);
    EXPECT_EQ(data[0], 255); // top-left is yellow: rows are not upside down
    EXPECT_EQ(data[2], 0);
    // First byte of the bottom row: 119 x 160 x 4 = 76160. The row is black, so red there would
    // mean that the image is upside down.
    const size_t bottom = (static_cast<size_t>(h - 1) * static_cast<size_t>(w)) * 4;
    EXPECT_EQ(data[bottom], 0);
    stbi_image_free(data);
    fs::remove(path);
}

TEST_F(RendererTest, EglSurfacelessBackendRendersIntoItsFramebuffer) {
    // SetUp has already opened a window with the automatic choice; this opens another with the
    // backend under test.
    Open(WindowOptions::OffscreenBackend::EglSurfaceless);
    // A skip raised inside a helper returns from that helper only, so the test has to stop itself
    // before it touches the window.
    if (IsSkipped()) {
        return;
    }
    // Without a surface there is no default framebuffer to draw into, so the window must supply an
    // object of its own with a nonzero name.
    EXPECT_NE(window->Framebuffer(), 0u);
    UiDrawList list;
    list.AddRect({}, Rect(0, 0, 80, kH), Color(1, 0, 1, 1));
    Begin();
    renderer->SubmitUi(list);
    End();
    EXPECT_TRUE(Near(At(40, 60), {255, 0, 255}));
    EXPECT_TRUE(Near(At(120, 60), {0, 0, 0}));
}

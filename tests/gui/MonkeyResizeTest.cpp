// The random player in a window that changes size under it, rendered offscreen: at very small,
// very large, portrait and landscape sizes the game lays out again, draws the frame at the new size
// and no invariant (the layout's included) breaks.

#include "engine/Application.h"
#include "engine/Screen.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "scene/Monkey.h"
#include "scene/PlayInvariants.h"
#include "support/RealGameTest.h"

#include <vector>

using namespace beadloom;

namespace {

class MonkeyResize : public testing_support::RealGameTest {};

} // namespace

TEST_F(MonkeyResize, ExtremeWindowSizesKeepTheGameLaidOutAndDrawing) {
    std::string why;
    auto display = OpenOffscreen(0, 0, &why);
    if (!display) {
        GTEST_SKIP() << "no offscreen GL here: " << why;
    }
    engine::Window* window = display->window.get();
    engine::GlRenderer& renderer = *display->renderer;
    ASSERT_TRUE(renderer.IsReady());
    SceneServices services = InDisplay(*display);
    services.monkey = true;
    StartGame(services);
    engine::Scene& main = RunUntilMainSceneReady();
    Monkey* monkey = main.FindObjectOfType<Monkey>();
    ASSERT_NE(monkey, nullptr);
    EXPECT_FALSE(monkey->resizeWindow) << "an offscreen window keeps its size";
    // As the runner does: the window's drawable size becomes the game's screen before each frame.
    auto frames = [&](int n) {
        for (int i = 0; i < n && !engine::Application::QuitRequested(); ++i) {
            engine::Screen::SetWindowSize(window->DrawableWidth(), window->DrawableHeight());
            manager->RunFrame(1.0 / 60.0);
        }
    };
    frames(60);

    struct Size {
        int w, h;
    };
    const std::vector<Size> sizes = {{1, 1},      {1, 900},    {900, 1},   {3000, 3000},
                                     {2400, 500}, {500, 2400}, {720, 1280}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h);
        window->SetSize(s.w, s.h);
        ASSERT_EQ(window->DrawableWidth(), s.w);
        frames(15);
        ASSERT_FALSE(engine::Application::QuitRequested()) << engine::Application::QuitReason();
        EXPECT_GE(engine::Screen::Width(), 1);
        EXPECT_LE(engine::Screen::Width(), s.w);
        EXPECT_LE(engine::Screen::Height(), s.h);
        std::vector<uint8_t> rgba;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(renderer.ReadPixels(rgba, w, h));
        EXPECT_EQ(w, s.w);
        EXPECT_EQ(h, s.h);
    }
    std::string detail;
    EXPECT_TRUE(PlayInvariants::LogClean(&detail)) << detail;
}

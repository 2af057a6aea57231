// Starts a real X server (Xvfb), opens the game's window on it and clicks a button with xdotool,
// through the whole path a player's click takes: X -> SDL -> input -> event system -> button.

#include "engine/Screen.h"
#include "engine/input/InputSystem.h"
#include "engine/input/SdlInputSource.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiRenderer.h"
#include "support/GameTest.h"
#include "support/XServer.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testing_support::OnPath;
using testing_support::XServer;

using WindowSmoke = testing_support::GameTest;

} // namespace

TEST_F(WindowSmoke, ARealClickReachesAButton) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    // Declared before the window and the renderer, so it is destroyed after them and the display
    // outlives its client.
    XServer x;
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    // Both variables must be settled before the window is created, as SDL picks its video driver
    // and display at that point. A driver forced from outside could bypass X altogether.
    setenv("DISPLAY", x.Display().c_str(), 1);
    unsetenv("SDL_VIDEODRIVER");

    engine::WindowOptions options;
    options.title = "Beadloom smoke";
    std::string why;
    auto window = engine::Window::Create(options, &why);
    ASSERT_NE(window, nullptr) << why;
    engine::GlRenderer renderer(window->Framebuffer());
    ASSERT_TRUE(renderer.IsReady());
    engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());

    scene->AddSystem<engine::InputSystem>(std::make_unique<engine::SdlInputSource>(*window));
    scene->AddSystem<engine::EventSystem>(*scene);
    auto& render = scene->AddSystem<engine::RenderSystem>(*scene, renderer);
    scene->AddSystem<engine::UiRenderer>(*scene).AttachTo(render);

    engine::GameObject& canvas = scene->CreateGameObject("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& buttonObject = scene->CreateGameObject("Button", &canvas.transform());
    buttonObject.AddComponent<engine::Image>().color = {0.9f, 0.4f, 0.5f, 1.0f};
    engine::RectTransform::Of(buttonObject).Place({0.5f, 0.5f}, {500, 300});
    int clicks = 0;
    buttonObject.AddComponent<engine::Button>().onClick.AddListener([&] { ++clicks; });

    // Events are pumped before the scene runs, so input that has arrived is seen in the same
    // frame. The size is refreshed each time in case the window changed.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window->PumpEvents();
            engine::Screen::SetSize(window->DrawableWidth(), window->DrawableHeight());
            scene->RunFrame(1.0 / 60.0);
            window->SwapBuffers();
        }
    };
    frames(10);
    // The search waits until a window with this title exists and hands it on as %1, so the name
    // must match options.title.
    const std::string xdo = "DISPLAY=" + x.Display() + " xdotool search --sync --name 'Beadloom smoke' ";
    ASSERT_EQ(std::system((xdo + "mousemove --window %1 360 640 >/dev/null 2>&1").c_str()), 0);
    // xdotool is a separate process and no frames run while it works; these frames let the pointer
    // move come through before the press.
    frames(5);
    ASSERT_EQ(std::system((xdo + "mousedown --window %1 1 >/dev/null 2>&1").c_str()), 0);
    frames(5);
    EXPECT_EQ(clicks, 0) << "a click needs the release";
    ASSERT_EQ(std::system((xdo + "mouseup --window %1 1 >/dev/null 2>&1").c_str()), 0);
    frames(10);
    EXPECT_EQ(clicks, 1);
    // The scene belongs to the fixture and would outlive this body, while its systems refer to the
    // local window and renderer. It has to go first.
    scene.reset();
}

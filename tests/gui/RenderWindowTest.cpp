// The platform window offscreen: events pumped from SDL arrive as platform events in pixels,
// and a resize reaches the drawable.
#include "engine/Debug.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/UiDrawList.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace engine;

namespace {

// Pins the SDL offscreen backend, so the window under test is one that SDL itself opened. On
// failure the pointer is null and `error` holds the reason, which the caller uses as its skip
// message.
std::unique_ptr<Window> OpenOffscreen(int width, int height, std::string& error) {
    WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.offscreenBackend = WindowOptions::OffscreenBackend::SdlOffscreen;
    return Window::Create(options, &error);
}

} // namespace

TEST(Window, PumpTurnsSdlEventsIntoPlatformEventsInPixels) {
    std::string error;
    auto window = OpenOffscreen(200, 400, error);
    if (!window) {
        GTEST_SKIP() << error;
    }
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 50;
    // SDL gives this id to mouse events it synthesizes from touches; it has to come out as
    // `fromTouch`.
    e.button.which = SDL_TOUCH_MOUSEID;
    SDL_PushEvent(&e);
    // SDL_PushEvent copies the event, so one variable serves for all four. SDL_Event is a union,
    // so without the reset the bytes of the mouse event would show through in the finger fields.
    e = {};
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = 7;
    // SDL reports fingers as fractions of the window, here 200 x 400: x is 0.5 * 200 = 100, y is
    // 0.25 * 400 = 100, and the dx of 0.1 becomes 20.
    e.tfinger.x = 0.5f;
    e.tfinger.y = 0.25f;
    e.tfinger.dx = 0.1f;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_LEFT;
    SDL_PushEvent(&e);
    e = {};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);

    window->PumpEvents();
    const auto& events = window->Events();
    // Fatal on a mismatch, because the lines below index up to events[3].
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, PlatformEvent::Type::MouseDown);
    EXPECT_EQ(events[0].button, 1);
    EXPECT_FLOAT_EQ(events[0].x, 30.0f);
    EXPECT_FLOAT_EQ(events[0].y, 50.0f);
    EXPECT_TRUE(events[0].fromTouch);
    EXPECT_EQ(events[1].type, PlatformEvent::Type::FingerMotion);
    EXPECT_EQ(events[1].fingerId, 7);
    EXPECT_FLOAT_EQ(events[1].x, 100.0f); // 0..1 of the window -> pixels
    EXPECT_FLOAT_EQ(events[1].y, 100.0f);
    EXPECT_FLOAT_EQ(events[1].dx, 20.0f);
    EXPECT_EQ(events[2].type, PlatformEvent::Type::KeyDown);
    EXPECT_EQ(events[2].key, SDLK_LEFT);
    EXPECT_EQ(events[3].type, PlatformEvent::Type::Quit);
    EXPECT_TRUE(window->QuitRequested());

    window->PumpEvents(); // the next pump starts empty
    EXPECT_TRUE(window->Events().empty());
    // The quit request outlives the event that raised it: the list is empty again, yet the flag
    // stays set.
    EXPECT_TRUE(window->QuitRequested());
}

TEST(Window, ResizedOffscreenSurfaceRendersAtTheNewSize) {
    for (const auto backend :
         {WindowOptions::OffscreenBackend::SdlOffscreen, WindowOptions::OffscreenBackend::EglSurfaceless}) {
        WindowOptions options;
        options.width = 64;
        options.height = 64;
        options.offscreen = true;
        options.offscreenBackend = backend;
        std::string error;
        auto window = Window::Create(options, &error);
        if (!window) {
            // A backend that cannot open here is passed over, so the other one still gets its
            // turn.
            continue;
        }
        window->SetSize(120, 80);
        EXPECT_EQ(window->DrawableWidth(), 120) << window->BackendName();
        EXPECT_EQ(window->DrawableHeight(), 80) << window->BackendName();
        // Built after the resize, from the framebuffer the window has by then. Declared after the
        // window, it is also destroyed before it, while the window still exists.
        GlRenderer renderer(window->Framebuffer());
        UiDrawList list;
        // Covers x 100 to 119 and y 60 to 79, wholly outside the first 64 columns, so a surface
        // still at its old size could not show it.
        list.AddRect({}, Rect(100, 60, 20, 20), Color(1, 1, 1, 1)); // the bottom-right corner
        renderer.BeginFrame(window->DrawableWidth(), window->DrawableHeight(), Color::Black());
        renderer.SubmitUi(list);
        renderer.EndFrame();
        std::vector<uint8_t> px;
        int w = 0;
        int h = 0;
        ASSERT_TRUE(renderer.ReadPixels(px, w, h));
        ASSERT_EQ(w, 120);
        // Red byte of the last pixel, at (79 * 120 + 119) * 4 = 38396. Rows run from the top, four
        // bytes to a pixel.
        EXPECT_EQ(px[(static_cast<size_t>(79) * 120 + 119) * 4], 255) << window->BackendName();
        EXPECT_EQ(px[(static_cast<size_t>(10) * 120 + 10) * 4], 0) << window->BackendName();
    }
}

TEST(Window, FailureLogsAnErrorNamingWhatWasTried) {
    // An EGL library that does not exist makes the SDL offscreen driver fail to give a context.
    setenv("SDL_VIDEO_EGL_DRIVER", "/nonexistent/libEGL.so.1", 1);
    // Must exist before Window::Create runs, to catch the error logged there.
    LogCapture log;
    std::string error;
    WindowOptions options;
    options.offscreen = true;
    options.offscreenBackend = WindowOptions::OffscreenBackend::SdlOffscreen;
    auto window = Window::Create(options, &error);
    // Restored before the checks, so later tests in this process do not inherit the broken path.
    unsetenv("SDL_VIDEO_EGL_DRIVER");
    EXPECT_EQ(window, nullptr);
    EXPECT_NE(error.find("No OpenGL ES 3.0 context could be created"), std::string::npos) << error;
    EXPECT_NE(error.find("SDL offscreen driver"), std::string::npos) << error;
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SDL offscreen driver"));
}

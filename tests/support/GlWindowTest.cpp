/*
 * Draws into an offscreen window of a known size and reads the frame back for pixel checks.
 * OpenWindow records the size once the renderer is ready. ReadFrame holds each frame to that size,
 * which keeps the row arithmetic in At valid.
 */
#include "support/GlWindowTest.h"

#include <string>

namespace testing_support {

void GlWindowTest::OpenWindow(int width, int height, engine::WindowOptions::OffscreenBackend backend) {
    // The renderer goes before the window whose framebuffer it draws to.
    renderer.reset();
    window.reset();
    engine::WindowOptions options;
    options.width = width;
    options.height = height;
    options.offscreen = true;
    options.offscreenBackend = backend;
    std::string error;
    window = engine::Window::Create(options, &error);
    if (!window) {
        GTEST_SKIP() << error;
    }
    renderer = std::make_unique<engine::GlRenderer>(window->Framebuffer());
    ASSERT_TRUE(renderer->IsReady());
    _width = width;
    _height = height;
}

void GlWindowTest::TearDown() {
    SceneTest::TearDown();
    renderer.reset();
    window.reset();
}

void GlWindowTest::ReadFrame() {
    int w = 0;
    int h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    ASSERT_EQ(w, _width);
    ASSERT_EQ(h, _height);
}

} // namespace testing_support

#pragma once

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "support/PixelProbe.h"
#include "support/SceneTest.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace testing_support {

// A SceneTest with an offscreen window and its GL renderer, for tests that draw a frame and probe
// its pixels. Without any GL ES 3.0 context (no Mesa, no EGL) the test is skipped with the reason.
class GlWindowTest : public SceneTest {
protected:
    // Opens a `width` x `height` offscreen window and its renderer, replacing any open before.
    // Skips the test when no context can be had: call it from SetUp, or check IsSkipped() after.
    void OpenWindow(
        int width, int height,
        engine::WindowOptions::OffscreenBackend backend = engine::WindowOptions::OffscreenBackend::Auto);
    // The scene and the engine's caches go while the context is still current, then the renderer
    // and the window.
    void TearDown() override;

    // Reads the frame just ended into `pixels`; a fatal failure when it cannot or the size differs.
    void ReadFrame();
    // The pixel at x from the left, y from the top of the frame read last.
    Rgb At(int x, int y) const { return RgbAt(pixels, _width, x, y); }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::vector<uint8_t> pixels;

private:
    int _width = 0;
    int _height = 0;
};

} // namespace testing_support

// Offscreen GL test of the particle pass: thousands of particles from several systems draw in one
// instanced call per material, facing the camera, in their colours. Skipped without a GL ES 3.0
// context.
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"

#include "support/PixelProbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kW = 160;
constexpr int kH = 120;

TEST(ParticleRender, EachMaterialIsOneInstancedCallAndQuadsFaceTheCamera) {
    WindowOptions options;
    options.width = kW;
    options.height = kH;
    options.offscreen = true;
    std::string error;
    std::unique_ptr<Window> window = Window::Create(options, &error);
    if (!window) {
        GTEST_SKIP() << error;
    }
    auto renderer = std::make_unique<GlRenderer>(window->Framebuffer());
    ASSERT_TRUE(renderer->IsReady());

    // The camera looks at the origin from the side (+x), so a quad that did not face it would
    // be seen edge on and cover nothing.
    renderer->BeginFrame(kW, kH, Color::Black());
    renderer->SetCamera(Camera::LookingAt({30, 0, 0}, {0, 0, 0}));
    const ParticleMaterial plain;
    ParticleMaterial additive;
    additive.additive = true;
    // Two "systems" of the plain material (red, left and right of the centre) and one additive
    // (blue, below): 3,000 particles in all.
    std::vector<ParticleInstance> red(1000);
    std::vector<ParticleInstance> blue(1000);
    for (size_t i = 0; i < red.size(); ++i) {
        red[i].position = {0.0f, 2.0f, static_cast<float>(i % 10) * 0.1f - 6.0f};
        red[i].size = {2.0f, 2.0f};
        red[i].color = {1, 0, 0, 1};
        blue[i].position = {0.0f, -4.0f, 0.0f};
        blue[i].size = {3.0f, 3.0f};
        blue[i].color = {0, 0, 0.02f, 1};
    }
    renderer->SubmitParticles(plain, red);
    renderer->SubmitParticles(additive, blue);
    for (ParticleInstance& p : red) {
        p.position.z += 12.0f;
    }
    renderer->SubmitParticles(plain, red);
    renderer->EndFrame();

    EXPECT_EQ(renderer->DrawCallCount(), 2);
    EXPECT_EQ(renderer->LastFrameStats().particleBatches, 2);
    EXPECT_EQ(renderer->LastFrameStats().particles, 3000);
    std::vector<uint8_t> pixels;
    int w = 0;
    int h = 0;
    ASSERT_TRUE(renderer->ReadPixels(pixels, w, h));
    auto at = [&](glm::vec3 world) {
        const glm::vec3 s = Camera::LookingAt({30, 0, 0}, {0, 0, 0}).WorldToScreenPoint(world, {kW, kH});
        return testing_support::RgbAt(pixels, kW, static_cast<int>(s.x), static_cast<int>(s.y));
    };
    const testing_support::Rgb left = at({0, 2, -5.5f});
    const testing_support::Rgb right = at({0, 2, 6.5f});
    const testing_support::Rgb below = at({0, -4, 0});
    const testing_support::Rgb empty = at({0, 8, 0});
    EXPECT_GT(left.r, 200);
    EXPECT_GT(right.r, 200);
    EXPECT_LT(left.b, 30);
    // 1,000 faint additive quads on one spot add up to bright blue.
    EXPECT_GT(below.b, 200);
    EXPECT_LT(below.r, 30);
    EXPECT_LT(empty.r + empty.g + empty.b, 10);
}

} // namespace

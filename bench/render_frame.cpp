// One game-like frame at 720 x 1280 offscreen: 600 instanced low-poly beads on a floor, the
// 25 x 25 picture as a world-space canvas, about 60 UI quads and 20 texts.
// Targets: render-pass CPU time (submit and plan) <= 1.5 ms; wall time with glFinish on software
// GL <= 25 ms; draw calls <= 25.
//
//   bench_render_frame [--screenshot=PATH] [benchmark options]
// writes the frame as a PNG first when asked.

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Mesh.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdfFont.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDrawList.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>
#include <glm/gtc/matrix_transform.hpp>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr double kTargetCpuMs = 1.5;
constexpr double kTargetWallMs = 25.0;
constexpr int kTargetDrawCalls = 25;
constexpr int kWidth = 720;
constexpr int kHeight = 1280;

const Color kPalette[] = {{0.96f, 0.55f, 0.60f, 1}, {0.99f, 0.78f, 0.47f, 1}, {0.99f, 0.93f, 0.55f, 1},
                          {0.62f, 0.86f, 0.60f, 1}, {0.53f, 0.78f, 0.93f, 1}, {0.70f, 0.62f, 0.90f, 1},
                          {0.98f, 0.70f, 0.85f, 1}, {0.45f, 0.40f, 0.42f, 1}};
constexpr int kColours = static_cast<int>(sizeof(kPalette) / sizeof(kPalette[0]));

std::shared_ptr<SdfFont> LoadFont() {
    if (Resources::Find("Fonts/GameFont", {".ttf"})) {
        return SdfFont::Load("Fonts/GameFont");
    }
    std::ifstream in("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return SdfFont::FromTtf(std::move(ttf), "DejaVuSans-Bold");
}

// A white disc with a soft one-pixel edge, for round buttons.
std::shared_ptr<Texture> MakeDisc(int size) {
    std::vector<uint8_t> px(static_cast<size_t>(size * size) * 4, 255);
    const float r = static_cast<float>(size) * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
            px[static_cast<size_t>(y * size + x) * 4 + 3] =
                static_cast<uint8_t>(std::lround(std::clamp(r - 1.0f - d + 0.5f, 0.0f, 1.0f) * 255.0f));
        }
    }
    return std::make_shared<Texture>(size, size, std::move(px), TextureOptions{}, "Disc");
}

// Which colour a picture cell has: a round face on a light ground, for something to look at.
int PictureCell(int row, int col) {
    const float dx = static_cast<float>(col) - 12.0f;
    const float dy = static_cast<float>(row) - 12.0f;
    const float d = std::hypot(dx, dy);
    if (d > 10.5f) {
        return -1;
    }
    if ((std::hypot(dx + 4, dy + 3) < 1.6f) || (std::hypot(dx - 4, dy + 3) < 1.6f)) {
        return 7;
    }
    if (dy > 2.5f && dy < 5.5f && std::abs(dx) < 5.5f && d > 4.5f) {
        return 0;
    }
    return d > 9.4f ? 1 : 2;
}

struct DemoScene {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;       // 4x multisampled (the default)
    std::unique_ptr<GlRenderer> rendererNoMsaa; // for comparison
    std::shared_ptr<Mesh> bead = Mesh::Sphere(8, 6);
    std::shared_ptr<Mesh> floor = Mesh::Cube();
    std::shared_ptr<Texture> disc;
    std::shared_ptr<SdfFont> font;
    std::vector<glm::mat4> beadModels;
    std::vector<Color> beadColours;
    UiDrawList picture;
    glm::mat4 pictureModel{1.0f};
    UiDrawList hud;
    Camera camera = Camera::LookingAt({0.0f, 13.0f, -9.5f}, {0.0f, 1.6f, 2.2f});
    DirectionalLight light;
    std::string error;

    bool Open() {
        WindowOptions options;
        options.width = kWidth;
        options.height = kHeight;
        options.offscreen = true;
        window = Window::Create(options, &error);
        if (!window) {
            return false;
        }
        renderer = std::make_unique<GlRenderer>(window->Framebuffer());
        rendererNoMsaa = std::make_unique<GlRenderer>(window->Framebuffer(), 0);
        font = LoadFont();
        disc = MakeDisc(128);
        if (!font) {
            error = "no font";
            return false;
        }
        light.direction = {0.35f, -1.0f, 0.55f};
        camera.fieldOfView = 52.0f;
        BuildBeads();
        BuildPicture();
        BuildHud();
        return true;
    }

    void BuildBeads() {
        // A loose heap: beads on a jittered grid, every fourth one resting on its neighbours.
        uint32_t seed = 12345;
        auto random = [&seed] {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
        };
        for (int i = 0; i < 600; ++i) {
            const float x = (static_cast<float>(i % 30) - 14.5f) * 0.27f + (random() - 0.5f) * 0.12f;
            const float z = (static_cast<float>(i / 30) - 9.5f) * 0.27f - 0.6f + (random() - 0.5f) * 0.12f;
            const float y = 0.14f + (i % 4 == 0 ? 0.18f : 0.0f);
            glm::mat4 m = glm::translate(glm::mat4(1.0f), {x, y, z});
            m = glm::rotate(m, random() * 6.28f, glm::normalize(glm::vec3(random(), 1.0f, random())));
            beadModels.push_back(glm::scale(m, glm::vec3(0.28f)));
            beadColours.push_back(kPalette[static_cast<int>(random() * 7.0f) % 7]);
        }
    }

    void BuildPicture() {
        // 25 x 25 cells of 10 units, 1 unit apart, on a white board; unpainted cells grey.
        UiMaterial solid;
        picture.AddRect(solid, Rect(-6, -6, 262, 262), Color(1, 1, 1, 1));
        for (int row = 0; row < 25; ++row) {
            for (int col = 0; col < 25; ++col) {
                const int c = PictureCell(row, col);
                const bool painted = row > 9;
                const Color colour = c < 0     ? Color(0.97f, 0.96f, 0.94f, 1)
                                     : painted ? kPalette[c]
                                               : Color(0.86f, 0.85f, 0.84f, 1);
                picture.AddRect(solid, Rect(col * 10.0f + 0.5f, row * 10.0f + 0.5f, 9.0f, 9.0f), colour);
            }
        }
        // 250 units -> 5.6 world units, upright behind the floor, list y down -> world y up.
        const float s = 5.6f / 250.0f;
        pictureModel = glm::scale(glm::translate(glm::mat4(1.0f), {-2.8f, 6.4f, 3.6f}), glm::vec3(s, -s, s));
    }

    void BuildHud() {
        UiMaterial solid;
        UiMaterial round;
        round.texture = disc.get();
        TextStyle label;
        label.size = 30;
        label.color = Color(1, 1, 1, 1);
        label.outlineColor = Color(0.35f, 0.25f, 0.45f, 1);
        label.outlineWidth = 3;
        // Top bar: level, progress, coins, settings.
        hud.AddRect(solid, Rect(0, 0, 720, 120), Color(1, 1, 1, 0.55f));
        hud.AddRect(solid, Rect(160, 78, 400, 18), Color(0.85f, 0.82f, 0.9f, 1));
        hud.AddRect(solid, Rect(160, 78, 250, 18), Color(0.62f, 0.86f, 0.6f, 1));
        hud.AddRect(round, Rect(20, 20, 80, 80), Color(0.99f, 0.8f, 0.3f, 1));
        hud.AddRect(round, Rect(620, 20, 80, 80), Color(0.7f, 0.62f, 0.9f, 1));
        for (int i = 0; i < 3; ++i) {
            hud.AddRect(solid, Rect(640, 40.0f + i * 16.0f, 40, 8), Color(1, 1, 1, 1));
        }
        // Palette: a panel with 8 buttons (shadow, ring, colour, badge), two rows.
        hud.AddRect(solid, Rect(0, 1010, 720, 270), Color(1, 1, 1, 0.7f));
        for (int i = 0; i < kColours; ++i) {
            const float x = 40.0f + static_cast<float>(i % 4) * 170.0f;
            const float y = 1030.0f + static_cast<float>(i / 4) * 125.0f;
            hud.AddRect(round, Rect(x + 4, y + 6, 100, 100), Color(0, 0, 0, 0.18f));
            hud.AddRect(round, Rect(x, y, 100, 100),
                        i == 2 ? Color(1, 1, 1, 1) : Color(0.92f, 0.9f, 0.95f, 1));
            hud.AddRect(round, Rect(x + 8, y + 8, 84, 84), kPalette[i]);
            hud.AddRect(round, Rect(x + 70, y - 4, 42, 42), Color(0.45f, 0.4f, 0.55f, 0.9f));
            for (int k = 0; k < 2; ++k) {
                hud.AddRect(solid, Rect(x + 14.0f + k * 40.0f, y + 108, 32, 6), Color(1, 1, 1, 0.6f));
            }
        }
        // The tube's hint arrow and a few decorations.
        for (int i = 0; i < 8; ++i) {
            hud.AddRect(round, Rect(60.0f + i * 80.0f, 140, 18, 18), Color(1, 1, 1, 0.5f));
        }
        // Texts (20).
        font->AppendText(hud, "Level 12", Rect(160, 18, 400, 56), label);
        TextStyle coins = label;
        coins.size = 34;
        coins.alignH = TextAlignH::Left;
        font->AppendText(hud, "1.250", Rect(108, 30, 120, 60), coins);
        TextStyle small = label;
        small.size = 24;
        small.outlineWidth = 2;
        font->AppendText(hud, "62%", Rect(160, 96, 400, 24), small);
        const char* percent[] = {"100%", "85%", "40%", "12%", "0%", "67%", "33%", "5%"};
        for (int i = 0; i < kColours; ++i) {
            const float x = 40.0f + static_cast<float>(i % 4) * 170.0f;
            const float y = 1030.0f + static_cast<float>(i / 4) * 125.0f;
            font->AppendText(hud, percent[i], Rect(x, y + 20, 100, 60), small);
            TextStyle badge = small;
            badge.size = 20;
            badge.outlineWidth = 0;
            font->AppendText(hud, std::to_string(3 + i * 7), Rect(x + 70, y - 4, 42, 42), badge);
        }
        TextStyle big = label;
        big.size = 64;
        big.outlineWidth = 5;
        font->AppendText(hud, "Tap to start", Rect(0, 560, 720, 100), big);
    }

    // Everything between BeginFrame and EndFrame: what the game's render step costs the CPU.
    void Submit(Renderer& r) {
        r.BeginFrame(kWidth, kHeight, Color(0.80f, 0.90f, 0.97f, 1));
        r.SetCamera(camera);
        r.SetLight(light);
        const glm::mat4 floorModel =
            glm::scale(glm::translate(glm::mat4(1.0f), {0, -0.1f, 0.4f}), glm::vec3(9.0f, 0.2f, 7.5f));
        r.Submit3D(floor.get(), floorModel, Color(0.98f, 0.90f, 0.82f, 1));
        for (size_t i = 0; i < beadModels.size(); ++i) {
            r.Submit3D(bead.get(), beadModels[i], beadColours[i]);
        }
        r.SubmitUi(picture, pictureModel);
        r.SubmitUi(hud);
        r.EndFrame();
    }
};

DemoScene& Scene() {
    static DemoScene scene;
    static bool opened = scene.Open();
    (void)opened;
    return scene;
}

void ReportFigures(benchmark::State& state) {
    const FrameStats& stats = Scene().renderer->LastFrameStats();
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["triangles"] = static_cast<double>(stats.triangles);
    state.counters["target_draw_calls"] = kTargetDrawCalls;
}

// The engine's CPU share of the render pass: submitting the frame and planning it (grouping,
// sorting, batching), through the null back end that plans exactly as the GL one does.
void BM_RenderPassCpu(benchmark::State& state) {
    DemoScene& scene = Scene();
    if (!scene.renderer) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    NullRenderer null;
    for (auto _ : state) {
        scene.Submit(null);
    }
    state.counters["draw_calls"] = null.DrawCallCount();
    state.counters["target_ms"] = kTargetCpuMs;
}
BENCHMARK(BM_RenderPassCpu)->Unit(benchmark::kMillisecond);

// The same through GL without glFinish: the CPU column is this thread's CPU time for the submit
// and every GL call (the real time also holds waits inside the driver). On llvmpipe it includes
// the vertex shading, which Mesa runs on the calling thread, so it is an upper bound of what a
// phone's CPU spends. Argument: MSAA samples.
void BM_RenderPassWithGlCalls(benchmark::State& state) {
    DemoScene& scene = Scene();
    if (!scene.renderer) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    GlRenderer& r = state.range(0) > 1 ? *scene.renderer : *scene.rendererNoMsaa;
    for (auto _ : state) {
        scene.Submit(r);
        state.PauseTiming();
        glFinish(); // not timed: the rasterisation that follows
        state.ResumeTiming();
    }
    ReportFigures(state);
}
BENCHMARK(BM_RenderPassWithGlCalls)->Arg(4)->Arg(0)->Unit(benchmark::kMillisecond);

// Argument: MSAA samples (4 is what the game uses).
void BM_RenderFrameWall(benchmark::State& state) {
    DemoScene& scene = Scene();
    if (!scene.renderer) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    GlRenderer& r = state.range(0) > 1 ? *scene.renderer : *scene.rendererNoMsaa;
    for (auto _ : state) {
        scene.Submit(r);
        glFinish();
    }
    ReportFigures(state);
    state.counters["target_ms"] = kTargetWallMs;
}
BENCHMARK(BM_RenderFrameWall)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

// Building the HUD list from scratch (quads plus 20 text layouts): what a UI that rebuilds every
// frame would add to the CPU time.
void BM_BuildHudList(benchmark::State& state) {
    DemoScene& scene = Scene();
    if (!scene.renderer) {
        state.SkipWithError(scene.error.c_str());
        return;
    }
    for (auto _ : state) {
        scene.hud.Clear();
        scene.BuildHud();
        benchmark::DoNotOptimize(scene.hud.Vertices().data());
    }
    state.counters["vertices"] = static_cast<double>(scene.hud.Vertices().size());
}
BENCHMARK(BM_BuildHudList)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    std::printf(
        "render_frame: 600 instanced beads (80 triangles), a 25x25 world-space picture, ~60 UI quads and "
        "20 texts at %dx%d offscreen.\n  targets: CPU (BM_RenderPassCpu) <= %.1f ms, wall with glFinish "
        "(BM_RenderFrameWall) <= %.0f ms on software GL, draw calls <= %d\n",
        kWidth, kHeight, kTargetCpuMs, kTargetWallMs, kTargetDrawCalls);
    std::string screenshot;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--screenshot=", 0) == 0) {
            screenshot = arg.substr(13);
        } else {
            rest.push_back(argv[i]);
        }
    }
    int restCount = static_cast<int>(rest.size());
    Debug::SetQuiet(true);
    if (!screenshot.empty()) {
        DemoScene& scene = Scene();
        if (!scene.renderer) {
            std::fprintf(stderr, "render_frame: %s\n", scene.error.c_str());
            return 1;
        }
        scene.Submit(*scene.renderer);
        if (!scene.renderer->SaveScreenshot(screenshot)) {
            return 1;
        }
        std::printf("  wrote %s (%d draw calls)\n", screenshot.c_str(), scene.renderer->DrawCallCount());
    }
    benchmark::Initialize(&restCount, rest.data());
    if (benchmark::ReportUnrecognizedArguments(restCount, rest.data())) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

/*
 * Starts the game from its registered scenes and runs frames until its main scene is ready to
 * play. StartGame takes services from Headless for a run without a window, or from InDisplay for
 * one that draws. InDisplay passes plain pointers, so the display must outlive the manager using
 * it.
 */
#include "support/RealGameTest.h"

#include "engine/Screen.h"

#include "core/GameData.h"
#include "engine/PrefsStore.h"
#include "scene/GameScenes.h"

namespace testing_support {

void RealGameTest::SetUp() {
    GameTest::SetUp();
    // The game's scenes live in the manager, so the base fixture's scene goes; Step and
    // StepSeconds, which run that scene, cannot be used here.
    scene.reset();
    ASSERT_TRUE(engine::PrefsStore::Main().Open(dataDir->Path() / "prefs.sqlite3"));
}

void RealGameTest::TearDown() {
    manager.reset();
    GameTest::TearDown();
}

beadloom::SceneServices RealGameTest::Headless(bool autoplay) {
    beadloom::SceneServices services;
    services.headless = true;
    services.autoplay = autoplay;
    return services;
}

std::unique_ptr<RealGameTest::OffscreenDisplay> RealGameTest::OpenOffscreen(int width, int height,
                                                                            std::string* why) {
    engine::WindowOptions options;
    // Both sides must be positive to count: 640 x 0 leaves the whole default size.
    if (width > 0 && height > 0) {
        options.width = width;
        options.height = height;
    }
    options.offscreen = true;
    auto display = std::make_unique<OffscreenDisplay>();
    display->window = engine::Window::Create(options, why);
    if (!display->window) {
        return nullptr;
    }
    display->renderer = std::make_unique<engine::GlRenderer>(display->window->Framebuffer());
    engine::Screen::SetWindowSize(display->window->DrawableWidth(), display->window->DrawableHeight());
    return display;
}

beadloom::SceneServices RealGameTest::InDisplay(const OffscreenDisplay& display) {
    beadloom::SceneServices services;
    services.headless = false;
    services.window = display.window.get();
    services.renderer = display.renderer.get();
    return services;
}

void RealGameTest::StartGame(const beadloom::SceneServices& services) {
    manager = std::make_unique<engine::SceneManager>();
    beadloom::RegisterGameScenes(*manager, services);
    manager->LoadScene(beadloom::kStartupSceneName);
}

bool RealGameTest::InMainScene() const {
    return manager->Current() != nullptr && manager->Current()->Name() == beadloom::kMainSceneName;
}

engine::Scene& RealGameTest::RunUntilMainSceneReady(int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        manager->RunFrame(1.0 / 60.0);
        // Entering the main scene is not enough: the loop also waits for a selected colour other
        // than Clear, for up to 600 frames, or 10 seconds of game time, by default.
        if (InMainScene() && !(beadloom::GameData::currentColorSelected == engine::Color::Clear())) {
            break;
        }
    }
    // An ASSERT would not compile here, as it needs a function returning void.
    EXPECT_EQ(manager->Current()->Name(), beadloom::kMainSceneName);
    return *manager->Current();
}

} // namespace testing_support

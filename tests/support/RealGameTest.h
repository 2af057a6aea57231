#pragma once

#include "engine/SceneManager.h"
#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "scene/SceneServices.h"
#include "support/GameTest.h"

#include <memory>
#include <string>

namespace testing_support {

// The real game from a fresh data folder: a GameTest with no scene of its own, the main
// preferences open in the data folder, and a SceneManager with the game's scenes that StartGame
// fills and loads from the start-up scene. The manager goes before the shared state is reset.
class RealGameTest : public GameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Headless services, with the built-in player when `autoplay`.
    static beadloom::SceneServices Headless(bool autoplay = false);
    // An offscreen window (`width` x `height`, or the default size for 0) with its GL renderer,
    // the game's screen set to its drawable size; null, with the reason in `why`, where this
    // machine has no offscreen GL.
    struct OffscreenDisplay {
        std::unique_ptr<engine::Window> window;
        std::unique_ptr<engine::GlRenderer> renderer;
    };
    static std::unique_ptr<OffscreenDisplay> OpenOffscreen(int width, int height, std::string* why);
    // Services that draw the game in `display`.
    static beadloom::SceneServices InDisplay(const OffscreenDisplay& display);
    // Makes the manager, registers the game's scenes with `services` and loads the start-up scene.
    void StartGame(const beadloom::SceneServices& services);
    // Whether the current scene is the main scene.
    bool InMainScene() const;
    // Runs frames (at most `frames`) until the main scene has loaded its level and chosen a
    // colour; expects the main scene and returns it.
    engine::Scene& RunUntilMainSceneReady(int frames = 600);

    std::unique_ptr<engine::SceneManager> manager;
};

} // namespace testing_support

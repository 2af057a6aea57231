#pragma once

#include "engine/SceneManager.h"
#include "scene/SceneServices.h"
#include "support/GameTest.h"

#include <memory>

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

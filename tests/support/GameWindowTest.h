#pragma once

#include "engine/platform/Window.h"
#include "engine/render/GlRenderer.h"
#include "support/RealGameTest.h"
#include "support/XServer.h"
#include "support/XWindowDriver.h"

#include <functional>
#include <memory>
#include <string>

namespace testing_support {

// The real game in a real window under Xvfb, clicked with xdotool. SetUp skips the test when
// Xvfb or xdotool is missing, starts the server, opens the main preferences in the data folder
// (RealGameTest) and a window titled after the test suite with its GL renderer. The test writes
// the preferences the game starts from, then StartInWindow and drives the game with `drive`.
// TearDown ends the game, resets the shared state while the GL context is still current, then
// closes the renderer, the window and the server.
class GameWindowTest : public RealGameTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Records the consent as given on an earlier start, so its panel does not show.
    static void AcceptConsent();
    // Starts the game in the window, ending any game started before: a new manager with the
    // game's scenes, `beforeLoad` run on it, the start-up scene loaded, and `drive` for it.
    void StartInWindow(const std::function<void(engine::SceneManager&)>& beforeLoad = {});
    // Ends the game: the driver and the manager with its scenes go, the window stays.
    void StopGame();

    std::unique_ptr<XServer> x;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<XWindowDriver> drive;

private:
    std::string _title; // xdotool finds the window by it
};

} // namespace testing_support

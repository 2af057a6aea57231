#pragma once

#include "support/XServer.h"

#include <glm/vec2.hpp>

#include <functional>
#include <string>

namespace engine {
class GameObject;
class SceneManager;
class Window;
} // namespace engine

namespace testing_support {

// The centre of a UI element in window pixels.
glm::vec2 ScreenCentre(engine::GameObject& element);

// Runs a game window's frames under an XServer and clicks into it with xdotool, finding the
// window by its title. Waits go in long steps of game time (each frame renders on software GL);
// clicks in short ones.
class XWindowDriver {
public:
    XWindowDriver(const XServer& x, engine::Window& window, engine::SceneManager& manager,
                  const std::string& title);

    // Pumps the window's events, runs a frame and swaps, `n` times.
    void Frames(int n);
    // Runs frames of `each` seconds until `done` or `limit` frames; returns `done()`.
    bool Until(const std::function<bool()>& done, int limit, double each = 0.1);
    // Moves the mouse to `at` and presses and releases the left button, three frames after each
    // step (`framesAfter` after the release).
    void Click(glm::vec2 at, int framesAfter = 3);

private:
    engine::Window& _window;
    engine::SceneManager& _manager;
    std::string _xdo;
    double _step = 1.0 / 60.0;
};

} // namespace testing_support

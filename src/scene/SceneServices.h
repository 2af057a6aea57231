#pragma once

namespace engine {
class Renderer;
class Window;
} // namespace engine

namespace beadloom {

// What the runner hands to the scene builders: how the game is being run and the platform
// services that outlive every scene.
struct SceneServices {
    bool headless = true;                 // no window, GL or audio
    bool autoplay = false;                // the built-in player drives the input
    engine::Window* window = nullptr;     // null when headless
    engine::Renderer* renderer = nullptr; // a GL renderer, or null when headless
};

} // namespace beadloom

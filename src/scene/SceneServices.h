#pragma once

namespace engine {
class AudioDevice;
class Haptics;
class Renderer;
class Window;
} // namespace engine

namespace beadloom {

// What the runner hands to the scene builders: how the game is being run and the platform
// services that outlive every scene.
struct SceneServices {
    bool headless = true;                 // no window, GL or audio output
    bool autoplay = false;                // the built-in player drives the input
    bool adEarlyClose = false;            // the built-in player closes videos before their reward
    bool monkey = false;                  // the random player drives the input and checks invariants
    bool devPanel = false;                // --dev-panel: the development panel can be opened
    engine::Window* window = nullptr;     // null when headless
    engine::Renderer* renderer = nullptr; // a GL renderer, or null when headless
    engine::AudioDevice* audio = nullptr; // never null in a run: output, loopback or silent device
    engine::Haptics* haptics = nullptr;   // never null in a run: SDL rumble or the recorder
};

} // namespace beadloom

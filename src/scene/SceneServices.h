#pragma once

namespace beadloom {

// What the runner hands to the scene builders: how the game is being run.
struct SceneServices {
    bool headless = true;  // no window, GL or audio
    bool autoplay = false; // the built-in player drives the input
};

} // namespace beadloom

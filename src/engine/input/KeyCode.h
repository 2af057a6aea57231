#pragma once

namespace engine {

// The keys the game reads (the development panel's arrows, plus a few for tools).
enum class KeyCode {
    None,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Space,
    Return,
    Escape,
    F1,    // opens the development panel
    Count, // number of keys, not a key
};

} // namespace engine

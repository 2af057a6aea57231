#pragma once

#include <glm/vec2.hpp>

namespace engine {

// The primary pointer (mouse button 1 or the first finger) for one frame, as the input layer
// reports it to the EventSystem. Positions in screen pixels, origin top-left, y down (the
// platform's and the UI renderer's pixels).
struct PointerState {
    bool down = false; // went down during this frame
    bool held = false; // is down now
    bool up = false;   // was released during this frame (a tap can be down and up in one frame)
    glm::vec2 position{0.0f};
    glm::vec2 scroll{0.0f}; // wheel notches turned during this frame (y > 0 away from the user)
    // False when there is no pointer at all (no mouse, no finger on the screen): nothing is
    // hovered then.
    bool present = true;
};

} // namespace engine

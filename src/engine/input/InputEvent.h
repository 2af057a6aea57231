#pragma once

#include "engine/input/KeyCode.h"

#include <glm/vec2.hpp>

namespace engine {

// One change of the pointer or a key, as an input source reports it. Positions are window
// pixels, origin at the top-left corner, y pointing down.
struct InputEvent {
    enum class Type { PointerDown, PointerMove, PointerUp, KeyDown, KeyUp, Scroll };

    Type type = Type::PointerMove;
    glm::vec2 position{0.0f};
    bool touch = false; // the pointer is a finger (counts in Input::TouchCount)
    KeyCode key = KeyCode::None;
    glm::vec2 scroll{0.0f}; // Scroll: wheel notches, y > 0 away from the user, x > 0 to the right

    static InputEvent PointerDown(glm::vec2 p, bool touch) {
        return {Type::PointerDown, p, touch, KeyCode::None, {}};
    }
    static InputEvent PointerMove(glm::vec2 p) { return {Type::PointerMove, p, false, KeyCode::None, {}}; }
    static InputEvent PointerUp(glm::vec2 p) { return {Type::PointerUp, p, false, KeyCode::None, {}}; }
    static InputEvent Key(KeyCode k, bool down) {
        return {down ? Type::KeyDown : Type::KeyUp, {}, false, k, {}};
    }
    static InputEvent Scroll(glm::vec2 notches) { return {Type::Scroll, {}, false, KeyCode::None, notches}; }
};

} // namespace engine

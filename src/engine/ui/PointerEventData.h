#pragma once

#include <glm/vec2.hpp>

namespace engine {

class EventSystem;
class GameObject;

// What a pointer handler is told about the pointer. Positions in screen pixels (origin top-left,
// y down). The object pointers are valid during the call only.
struct PointerEventData {
    EventSystem* eventSystem = nullptr;
    glm::vec2 position{0.0f};
    glm::vec2 delta{0.0f};             // movement since the last frame
    glm::vec2 pressPosition{0.0f};     // where the pointer went down
    glm::vec2 scrollDelta{0.0f};       // wheel notches of this frame (OnScroll)
    GameObject* hitObject = nullptr;   // front-most object under the pointer (may be null)
    GameObject* pressObject = nullptr; // object of the handler that took the press (may be null)
    bool dragging = false;
    // Still a click when released: cleared when a drag began elsewhere.
    bool eligibleForClick = false;
};

} // namespace engine

#pragma once

#include <glm/vec2.hpp>

namespace engine {

class Canvas;
class GameObject;
class Graphic;

// One graphic under a screen point, as EventSystem::RaycastAll reports it. The pointers are
// valid until the scene changes (use them in the frame they were found).
struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;      // the canvas the graphic is drawn with
    int sortOrder = 0;             // that canvas's sort order
    glm::vec2 localPosition{0.0f}; // the hit in the graphic's own space (canvas units, from its pivot)
    glm::vec2 screenPosition{0.0f};
};

} // namespace engine

#pragma once

#include "engine/render/Rect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <utility>
#include <vector>

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RectTransform;
class Scene;

// One UI pass over a scene: lays out every visible canvas (screen size, layout groups, local
// positions) and lists its elements in draw order with what drawing and ray casts need. Built
// afresh by each pass (the EventSystem's ray casts, the UiRenderer); the pointers it holds are
// valid until the scene changes.
class UiTree {
public:
    struct Element {
        GameObject* object = nullptr;
        RectTransform* rect = nullptr;
        Graphic* graphic = nullptr; // the enabled graphic on the object, if any
        Rect localRect;             // in the element's own space
        glm::mat4 toCanvas{1.0f};   // element space -> root canvas space
        float alpha = 1.0f;         // canvas groups
        bool blocksRaycasts = true; // canvas groups
        bool clipped = false;
        Rect clip; // in root canvas space (minimum corner, y up)
    };
    struct CanvasEntry {
        Canvas* canvas = nullptr;
        Canvas* root = nullptr;        // whose space the elements are in
        std::vector<Element> elements; // draw order
        int sequence = 0;              // hierarchy order among all entries
    };

    // Lays out and collects. Canvases come in draw order: overlay ones after world-space ones,
    // each kind in ascending sortOrder, then hierarchy order.
    void Build(Scene& scene, glm::vec2 screenSize);
    const std::vector<CanvasEntry>& Canvases() const { return _canvases; }
    // Elements the kept lists have room for (memory held between passes).
    size_t ElementCapacity() const;

private:
    struct State {
        glm::mat4 toCanvas;
        Rect parentRect;
        bool hasParentRect;
        float alpha;
        bool blocksRaycasts;
        bool clipped;
        Rect clip;
    };
    void Visit(GameObject& object, const State& parent, size_t entry, bool isCanvasRoot);
    CanvasEntry& NewEntry(Canvas* canvas);

    std::vector<CanvasEntry> _canvases;
    std::vector<std::pair<Canvas*, std::vector<Element>>> _spare; // the last pass's lists, by canvas
};

} // namespace engine

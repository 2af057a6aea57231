#pragma once

#include "engine/render/UiDrawList.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTree.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace engine {

class Canvas;
class Renderer;
class Scene;

// The canvas pass: lays out every visible canvas and fills one draw list per canvas with its
// graphics in draw order, with canvas-group alpha, scroll-view clip rects and press feedback.
//
//   renderer.BeginFrame(w, h, clear);
//   ... 3D ...
//   uiRenderer.Submit(scene, renderer);   // lists stay owned here, valid until the next Build
//   renderer.EndFrame();
//
// Overlay canvases' lists are in screen pixels; world-space canvases' lists are in canvas units
// with y down and come with the model matrix of the canvas's Transform (y flipped back). Draws
// come in UiTree order: world-space canvases, then overlay canvases in ascending sort order.
class UiRenderer {
public:
    struct CanvasDraw {
        Canvas* canvas = nullptr;
        bool worldSpace = false;
        glm::mat4 model{1.0f}; // world-space lists only
        const UiDrawList* list = nullptr;
    };

    void Build(Scene& scene, glm::vec2 screenSize);
    // Build at the renderer's viewport size, then SubmitUi every non-empty list in order.
    void Submit(Scene& scene, Renderer& renderer);

    const std::vector<CanvasDraw>& Draws() const { return _draws; }
    // Graphics drawn and triangles made by the last Build.
    int GraphicCount() const { return _graphicCount; }
    long TriangleCount() const { return _triangleCount; }

private:
    void AppendElement(UiDrawList& list, const UiTree::Element& e, const glm::mat4& toList);

    UiTree _tree;
    UiMesh _mesh;
    std::vector<std::unique_ptr<UiDrawList>> _lists;
    std::vector<CanvasDraw> _draws;
    std::vector<UiVertex> _scratch;
    int _graphicCount = 0;
    long _triangleCount = 0;
};

} // namespace engine

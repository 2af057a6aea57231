#pragma once

#include "engine/Scene.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiMesh.h"
#include "engine/ui/UiTree.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>

#include <memory>
#include <vector>

namespace engine {

class Canvas;
class RenderSystem;
class Renderer;

// The canvas pass: lays out every visible canvas and fills one draw list per canvas with its
// graphics in draw order, with canvas-group alpha, scroll-view clip rects and press feedback.
// Overlay canvases leave out geometry that lies wholly outside the screen or its clip rect (the
// swiped-away pages of a paged menu cost no draw call); a list with an opaque full-screen
// backdrop is submitted as hiding what lies under it (Renderer::SubmitUi), which is not drawn.
// A scene system (it uses no frame hook itself) so the scene owns it and its lists:
//
//   auto& ui = scene.AddSystem<engine::UiRenderer>(scene);
//   ui.AttachTo(renderSystem);           // runs Submit in the render system's frame
// or by hand between renderer.BeginFrame and EndFrame: ui.Submit(renderer). The lists stay
// valid until the next Build.
//
// Overlay canvases' lists are in screen pixels; world-space canvases' lists are in canvas units
// with y down and come with the model matrix of the canvas's Transform (y flipped back). Draws
// come in UiTree order: world-space canvases, then overlay canvases in ascending sort order.
class UiRenderer final : public SceneSystem {
public:
    explicit UiRenderer(Scene& scene) : _scene(scene) {}

    struct CanvasDraw {
        Canvas* canvas = nullptr;
        bool worldSpace = false;
        glm::mat4 model{1.0f}; // world-space lists only
        const UiDrawList* list = nullptr;
        // An overlay list that draws an opaque untextured rect over the whole screen: submitted
        // as hiding everything below it.
        bool coversScreen = false;
    };

    void Build(glm::vec2 screenSize);
    // Build at the renderer's viewport size, then SubmitUi every non-empty list in order.
    void Submit(Renderer& renderer);
    // Adds Submit as a pass of the render system (after its 3D items). This renderer must live
    // as long as the render system runs frames (both belong to the scene).
    void AttachTo(RenderSystem& renderSystem);

    const std::vector<CanvasDraw>& Draws() const { return _draws; }
    // Graphics drawn (not culled) and triangles made by the last Build.
    int GraphicCount() const { return _graphicCount; }
    long TriangleCount() const { return _triangleCount; }

private:
    void AppendElement(UiDrawList& list, const UiTree::Element& e, const glm::mat4& toList);

    Scene& _scene;
    UiTree _tree;
    UiMesh _mesh;
    std::vector<std::unique_ptr<UiDrawList>> _lists;
    std::vector<CanvasDraw> _draws;
    std::vector<UiVertex> _scratch;
    bool _cull = false; // the list being built leaves out geometry outside _visible
    Rect _visible;
    bool _covers = false; // the list being built has a full-screen backdrop
    int _graphicCount = 0;
    long _triangleCount = 0;
};

} // namespace engine

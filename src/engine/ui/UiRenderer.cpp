/*
 * Converts the tree of canvases into one draw list per canvas, then submits the lists in tree
 * order. Submit calls Build with the viewport size; Build prepares the culling state for a canvas
 * and passes its elements to AppendElement, which populates the shared mesh, transforms it, culls
 * it and appends what remains. _cull, _visible and _covers describe the list being built, so they
 * must be set before its first element and _covers read after its last. The mesh and scratch
 * buffer are overwritten by each element.
 */
#include "engine/ui/UiRenderer.h"

#include "engine/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSpace.h"

#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <limits>

namespace engine {

namespace {

const glm::mat4 kFlipY = glm::scale(glm::mat4(1.0f), glm::vec3(1.0f, -1.0f, 1.0f));

} // namespace

void UiRenderer::Build(glm::vec2 screenSize) {
    _tree.Build(_scene, screenSize);
    _draws.clear();
    _graphicCount = 0;
    _triangleCount = 0;
    const auto& canvases = _tree.Canvases();
    // The pool only grows, so lists keep their place from one Build to the next. Each list is held
    // by pointer, so enlarging the vector does not move it.
    while (_lists.size() < canvases.size()) {
        _lists.push_back(std::make_unique<UiDrawList>());
    }
    for (size_t i = 0; i < canvases.size(); ++i) {
        const UiTree::CanvasEntry& entry = canvases[i];
        UiDrawList& list = *_lists[i];
        list.Clear();
        const bool world = !entry.root->IsOverlay();
        // World-space lists are stored with y negated, and the model matrix below negates it
        // again, so the two flips cancel.
        const glm::mat4 toList = world ? kFlipY : entry.root->CanvasToScreen();
        // Overlay lists are in screen pixels: what lies wholly outside the screen is left out.
        // World-space canvases are seen through the camera and keep everything.
        _cull = !world;
        // Coverage belongs to one canvas; a value left from the previous one would mark this list
        // as hiding what lies below it.
        _covers = false;
        _visible = Rect{0.0f, 0.0f, screenSize.x, screenSize.y};
        for (const UiTree::Element& e : entry.elements) {
            AppendElement(list, e, toList);
        }
        _triangleCount += static_cast<long>(list.Indices().size() / 3);
        CanvasDraw draw;
        draw.canvas = entry.canvas;
        draw.worldSpace = world;
        draw.model = world ? entry.root->transform().LocalToWorldMatrix() * kFlipY : glm::mat4(1.0f);
        draw.list = &list;
        draw.coversScreen = _covers;
        _draws.push_back(draw);
    }
}

void UiRenderer::AppendElement(UiDrawList& list, const UiTree::Element& e, const glm::mat4& toList) {
    _mesh.Clear();
    e.graphic->Populate(_mesh, e.localRect, e.alpha);
    if (_mesh.Empty()) {
        return;
    }
    // Applied right to left: element space to canvas space, then canvas space to list space.
    const glm::mat4 m = toList * e.toCanvas;
    // The clip rect is given in canvas space, so it is mapped by toList alone, without the
    // element's own transform.
    const Rect clip = e.clipped ? UiSpace::BoundsInCanvas(toList, e.clip) : Rect{};
    const Rect visible = e.clipped ? Rect::Intersect(_visible, clip) : _visible;
    // An empty intersection means the element's clip lies wholly off screen, so no run needs
    // transforming.
    if (_cull && (visible.width <= 0.0f || visible.height <= 0.0f)) {
        return;
    }
    const auto& vertices = _mesh.Vertices();
    const auto& indices = _mesh.Indices();
    bool pushed = false;
    bool added = false;
    for (const UiMesh::Run& run : _mesh.Runs()) {
        // Work on a copy, since the mesh holds element-space positions and the bounds below need
        // transformed ones.
        _scratch.assign(vertices.begin() + run.firstVertex,
                        vertices.begin() + run.firstVertex + run.vertexCount);
        glm::vec2 lo{std::numeric_limits<float>::max()};
        glm::vec2 hi{std::numeric_limits<float>::lowest()};
        for (UiVertex& v : _scratch) {
            const glm::vec4 p = m * glm::vec4(v.position, 0.0f, 1.0f);
            v.position = {p.x, p.y};
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // The drawn geometry itself, not the element's rect, decides: text may run past its rect.
        if (_cull &&
            (hi.x <= visible.x || lo.x >= visible.XMax() || hi.y <= visible.y || lo.y >= visible.YMax())) {
            // Touching an edge counts as outside: on a 1080 wide screen, a run whose smallest x is
            // exactly 1080 is skipped.
            continue;
        }
        if (_cull && !_covers && run.material.texture == nullptr && _scratch.size() == 4 &&
            run.indexCount == 6 && lo.x <= 0.0f && lo.y <= 0.0f && hi.x >= _visible.XMax() &&
            hi.y >= _visible.YMax() &&
            (!e.clipped || (clip.x <= 0.0f && clip.y <= 0.0f && clip.XMax() >= _visible.XMax() &&
                            clip.YMax() >= _visible.YMax()))) {
            // An opaque plain rectangle over the whole screen (a full-screen backdrop): nothing
            // drawn before it can show.
            _covers = std::all_of(_scratch.begin(), _scratch.end(), [&](const UiVertex& v) {
                // The top byte of the packed colour is alpha and must be full. Each vertex must
                // also sit on a corner of the bounds, which rejects a rotated quad: its bounds may
                // contain the screen while its own corners leave parts uncovered.
                return (v.color >> 24) == 255 && (v.position.x == lo.x || v.position.x == hi.x) &&
                       (v.position.y == lo.y || v.position.y == hi.y);
            });
        }
        // The clip is pushed only when the first run survives culling, so a fully culled element
        // adds no clip change. Later runs of the element share it, and it is popped once after the
        // loop.
        if (e.clipped && !pushed) {
            list.PushClipRect(clip);
            pushed = true;
        }
        // Run indices are already relative to the run's first vertex, which is element 0 of the
        // scratch copy, so they pass through unchanged.
        list.AddTriangles(run.material, _scratch,
                          std::span<const uint32_t>(indices.data() + run.firstIndex, run.indexCount));
        added = true;
    }
    if (pushed) {
        list.PopClipRect();
    }
    // An element counts once, however many of its runs were added.
    _graphicCount += added ? 1 : 0;
}

void UiRenderer::AttachTo(RenderSystem& renderSystem) {
    renderSystem.AddPass([this](Renderer& renderer) { Submit(renderer); });
}

void UiRenderer::Submit(Renderer& renderer) {
    Build({static_cast<float>(renderer.ViewportWidth()), static_cast<float>(renderer.ViewportHeight())});
    for (const CanvasDraw& d : _draws) {
        // A canvas whose graphics were all culled still has a draw entry, but submits nothing.
        if (d.list->Empty()) {
            continue;
        }
        if (d.worldSpace) {
            renderer.SubmitUi(*d.list, d.model);
        } else {
            renderer.SubmitUi(*d.list, d.coversScreen);
        }
    }
}

} // namespace engine

#include "engine/ui/UiRenderer.h"

#include "engine/GameObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiSpace.h"

#include <glm/gtc/matrix_transform.hpp>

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
    while (_lists.size() < canvases.size()) {
        _lists.push_back(std::make_unique<UiDrawList>());
    }
    for (size_t i = 0; i < canvases.size(); ++i) {
        const UiTree::CanvasEntry& entry = canvases[i];
        UiDrawList& list = *_lists[i];
        list.Clear();
        const bool world = !entry.root->IsOverlay();
        const glm::mat4 toList = world ? kFlipY : entry.root->CanvasToScreen();
        for (const UiTree::Element& e : entry.elements) {
            AppendElement(list, e, toList);
        }
        _triangleCount += static_cast<long>(list.Indices().size() / 3);
        CanvasDraw draw;
        draw.canvas = entry.canvas;
        draw.worldSpace = world;
        draw.model = world ? entry.root->transform().LocalToWorldMatrix() * kFlipY : glm::mat4(1.0f);
        draw.list = &list;
        _draws.push_back(draw);
    }
}

void UiRenderer::AppendElement(UiDrawList& list, const UiTree::Element& e, const glm::mat4& toList) {
    _mesh.Clear();
    e.graphic->Populate(_mesh, e.localRect, e.alpha);
    if (_mesh.Empty()) {
        return;
    }
    ++_graphicCount;
    const glm::mat4 m = toList * e.toCanvas;
    if (e.clipped) {
        list.PushClipRect(UiSpace::BoundsInCanvas(toList, e.clip));
    }
    const auto& vertices = _mesh.Vertices();
    const auto& indices = _mesh.Indices();
    for (const UiMesh::Run& run : _mesh.Runs()) {
        _scratch.assign(vertices.begin() + run.firstVertex,
                        vertices.begin() + run.firstVertex + run.vertexCount);
        for (UiVertex& v : _scratch) {
            const glm::vec4 p = m * glm::vec4(v.position, 0.0f, 1.0f);
            v.position = {p.x, p.y};
        }
        list.AddTriangles(run.material, _scratch,
                          std::span<const uint32_t>(indices.data() + run.firstIndex, run.indexCount));
    }
    if (e.clipped) {
        list.PopClipRect();
    }
}

void UiRenderer::AttachTo(RenderSystem& renderSystem) {
    renderSystem.AddPass([this](Renderer& renderer) { Submit(renderer); });
}

void UiRenderer::Submit(Renderer& renderer) {
    Build({static_cast<float>(renderer.ViewportWidth()), static_cast<float>(renderer.ViewportHeight())});
    for (const CanvasDraw& d : _draws) {
        if (d.list->Empty()) {
            continue;
        }
        if (d.worldSpace) {
            renderer.SubmitUi(*d.list, d.model);
        } else {
            renderer.SubmitUi(*d.list);
        }
    }
}

} // namespace engine

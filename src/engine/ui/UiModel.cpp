/*
 * Turns a 3D mesh into flat-coloured 2D triangles inside a rect. Each triangle is rotated about
 * the centre of the mesh bounds, dropped if it faces away, shaded from its normal and projected by
 * discarding z. The surviving faces are then sorted by mean depth and handed over as a single
 * untextured batch, since the order of triangles alone decides what covers what. The mutable
 * scratch vectors are refilled on each call, so one instance must not be populated from two
 * threads at once.
 */
#include "engine/ui/UiModel.h"

#include "engine/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/ui/UiMesh.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

void UiModel::Populate(UiMesh& out, const Rect& rect, float groupAlpha) const {
    if (!mesh || mesh->TriangleCount() == 0 || rect.width <= 0.0f || rect.height <= 0.0f) {
        return;
    }
    const GameObject* spinner = spin.Get();
    // The right-hand rotation applies first: the mesh spins about its own axes and the result is
    // then tilted.
    const glm::quat q =
        tilt * (spinner != nullptr ? spinner->transform().LocalRotation() : glm::quat(1, 0, 0, 0));
    const glm::vec3 centre = (mesh->BoundsMin() + mesh->BoundsMax()) * 0.5f;
    // Half the diagonal of the bounds encloses the mesh at any rotation, so the drawn size does
    // not pulse as it spins. The lower limit avoids dividing by zero for a single-point mesh.
    const float radius = std::max(glm::length(mesh->BoundsMax() - centre), 1e-6f);
    // For a 200 by 100 rect, fill 0.9 and radius 2, this is 100 * 0.9 * 0.5 / 2 = 22.5 canvas
    // units per mesh unit.
    const float scale = std::min(rect.width, rect.height) * fill * 0.5f / radius;
    const glm::vec2 middle{rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f};
    const glm::vec3 light = glm::normalize(lightDirection);
    const Color base = DrawColor(groupAlpha);

    const auto& vertices = mesh->Vertices();
    const auto& indices = mesh->Indices();
    _scratchVertices.clear();
    _scratchFaces.clear();
    for (size_t i = 0; i + 2 < indices.size(); i += 3) {
        const glm::vec3 a = q * (vertices[indices[i]].position - centre);
        const glm::vec3 b = q * (vertices[indices[i + 1]].position - centre);
        const glm::vec3 c = q * (vertices[indices[i + 2]].position - centre);
        const glm::vec3 n = glm::cross(b - a, c - a);
        const float length = glm::length(n);
        if (n.z <= 0.0f || length <= 0.0f) {
            continue; // facing away from the viewer, or degenerate
        }
        const float lit = ambient + (1.0f - ambient) * std::max(0.0f, glm::dot(n / length, light));
        const uint32_t packed = UiDrawList::PackColor({base.r * lit, base.g * lit, base.b * lit, base.a});
        // Vertices are not shared between faces, because each face carries its own colour.
        const uint32_t first = static_cast<uint32_t>(_scratchVertices.size());
        for (const glm::vec3& p : {a, b, c}) {
            UiVertex v;
            v.position = middle + glm::vec2(p.x, p.y) * scale;
            v.color = packed;
            _scratchVertices.push_back(v);
        }
        _scratchFaces.push_back({(a.z + b.z + c.z) / 3.0f, first});
    }
    // Far faces first, so nearer ones cover them.
    std::sort(_scratchFaces.begin(), _scratchFaces.end(),
              [](const Face& x, const Face& y) { return x.depth < y.depth; });
    // The vertices are copied out in sorted order, so the indices simply count up from 0.
    _sorted.clear();
    _indices.clear();
    for (const Face& f : _scratchFaces) {
        for (uint32_t k = 0; k < 3; ++k) {
            _indices.push_back(static_cast<uint32_t>(_sorted.size()));
            _sorted.push_back(_scratchVertices[f.first + k]);
        }
    }
    out.AddTriangles(UiMaterial{}, _sorted, _indices);
}

} // namespace engine

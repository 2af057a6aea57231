/*
 * Collects triangles in one vertex array and one index array, divided into runs that each use a
 * single material. AddQuad and AppendFlippedY both feed AddTriangles, which gets the run to extend
 * from RunFor and appends at the end of the arrays. Indices are stored relative to their run's
 * first vertex, so a reader such as Area has to add firstVertex back.
 */
#include "engine/ui/UiMesh.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UiMesh::Clear() {
    _vertices.clear();
    _indices.clear();
    _runs.clear();
}

UiMesh::Run& UiMesh::RunFor(const UiMaterial& material) {
    // Only the last run can grow, because a run's vertices and indices must stay contiguous.
    // Materials A, B, A therefore give three runs, which also preserves the drawing order.
    if (_runs.empty() || !(_runs.back().material == material)) {
        Run run;
        run.material = material;
        run.firstVertex = static_cast<uint32_t>(_vertices.size());
        run.firstIndex = static_cast<uint32_t>(_indices.size());
        _runs.push_back(run);
    }
    return _runs.back();
}

void UiMesh::AddQuad(const UiMaterial& material, const std::array<glm::vec2, 4>& positions,
                     const std::array<glm::vec2, 4>& uvs, Color color) {
    const uint32_t c = UiDrawList::PackColor(color);
    const std::array<UiVertex, 4> v = {UiVertex{positions[0], uvs[0], c}, UiVertex{positions[1], uvs[1], c},
                                       UiVertex{positions[2], uvs[2], c}, UiVertex{positions[3], uvs[3], c}};
    static constexpr uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
    AddTriangles(material, v, kQuad);
}

void UiMesh::AddTriangles(const UiMaterial& material, std::span<const UiVertex> vertices,
                          std::span<const uint32_t> indices) {
    // Returning before RunFor keeps a run without triangles from being created.
    if (vertices.empty() || indices.empty()) {
        return;
    }
    Run& run = RunFor(material);
    // Must be taken before the insert below. If the run starts at vertex 8 and 12 vertices are
    // stored, base is 4 and incoming index 2 is stored as 6.
    const uint32_t base = static_cast<uint32_t>(_vertices.size()) - run.firstVertex;
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    const auto last = static_cast<uint32_t>(vertices.size() - 1);
    for (const uint32_t i : indices) {
        // An index past the end is clamped to the last vertex: with 4 vertices, 9 becomes 3.
        _indices.push_back(base + (i < last ? i : last));
    }
    run.vertexCount += static_cast<uint32_t>(vertices.size());
    run.indexCount += static_cast<uint32_t>(indices.size());
}

void UiMesh::AppendFlippedY(const UiDrawList& list) {
    const auto& vertices = list.Vertices();
    const auto& indices = list.Indices();
    std::vector<UiVertex> scratchVertices;
    std::vector<uint32_t> scratchIndices;
    for (const UiBatch& batch : list.Batches()) {
        if (batch.indexCount == 0) {
            continue;
        }
        const uint32_t* first = indices.data() + batch.firstIndex;
        // Batch indices address the whole list's vertices, so only the span this batch uses is
        // copied and its indices are rebased. Indices from 10 to 13 copy four vertices and become
        // 0 to 3.
        const auto [lo, hi] = std::minmax_element(first, first + batch.indexCount);
        scratchVertices.assign(vertices.begin() + *lo, vertices.begin() + *hi + 1);
        for (UiVertex& v : scratchVertices) {
            v.position.y = -v.position.y;
        }
        scratchIndices.assign(first, first + batch.indexCount);
        for (uint32_t& i : scratchIndices) {
            i -= *lo;
        }
        AddTriangles(batch.material, scratchVertices, scratchIndices);
    }
}

double UiMesh::Area() const {
    double area = 0.0;
    for (const Run& run : _runs) {
        for (uint32_t i = 0; i + 3 <= run.indexCount; i += 3) {
            const glm::vec2 a = _vertices[run.firstVertex + _indices[run.firstIndex + i]].position;
            const glm::vec2 b = _vertices[run.firstVertex + _indices[run.firstIndex + i + 1]].position;
            const glm::vec2 c = _vertices[run.firstVertex + _indices[run.firstIndex + i + 2]].position;
            // Half the cross product of two edges; the absolute value makes winding irrelevant.
            // Overlapping triangles are counted separately.
            area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5;
        }
    }
    return area;
}

} // namespace engine

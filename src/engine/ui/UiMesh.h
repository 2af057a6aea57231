#pragma once

#include "engine/Color.h"
#include "engine/render/UiDrawList.h"

#include <glm/vec2.hpp>

#include <array>
#include <span>
#include <vector>

namespace engine {

// The geometry of one graphic in its element's own space (canvas units, y up, relative to the
// pivot), in runs of one material each. Graphics fill it; the UI renderer maps it to the screen
// or to a world-space canvas and appends it to a draw list. Reused across graphics and frames.
class UiMesh {
public:
    struct Run {
        UiMaterial material;
        uint32_t firstVertex = 0;
        uint32_t vertexCount = 0;
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0; // indices are relative to firstVertex
    };

    void Clear();
    bool Empty() const { return _indices.empty(); }

    // A quad from four corners in order around it.
    void AddQuad(const UiMaterial& material, const std::array<glm::vec2, 4>& positions,
                 const std::array<glm::vec2, 4>& uvs, Color color);
    // Triangles with indices into `vertices`.
    void AddTriangles(const UiMaterial& material, std::span<const UiVertex> vertices,
                      std::span<const uint32_t> indices);
    // Copies a draw list's geometry with its materials (as SdfFont lays text out), negating y:
    // the list is laid out y down in the element's space.
    void AppendFlippedY(const UiDrawList& list);

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    const std::vector<Run>& Runs() const { return _runs; }

    // Total area of the triangles (canvas units squared); for tests and diagnostics.
    double Area() const;

private:
    Run& RunFor(const UiMaterial& material);

    std::vector<UiVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<Run> _runs;
};

} // namespace engine

#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct MeshVertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec2 uv{0.0f};
};

// Triangle geometry on the CPU plus its GPU copy, uploaded on first draw (and again after
// SetGeometry or in a new GL context). A triangle's front is the side its right-hand normal
// cross(b - a, c - a) points to, as in OBJ files; back faces are culled.
//
// Meshes are shared (std::shared_ptr): the renderer keeps only raw pointers for one frame.
class Mesh {
public:
    Mesh() = default;
    Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Loads "<name>.obj" through Resources (e.g. "Models/Bead"): triangulated, vertices merged by
    // their (position, normal, uv) indices, smooth normals computed when the file has none.
    // A missing or unreadable file, or one without triangles, logs a warning naming the resource
    // and returns null.
    static std::shared_ptr<Mesh> Load(std::string_view name);
    // The same from OBJ text already in memory; `name` is used in messages.
    static std::shared_ptr<Mesh> FromObjText(const std::string& objText, std::string_view name);

    // Built-in shapes, all centred on the origin, size 1 unless stated.
    static std::shared_ptr<Mesh> Cube();
    // 1 x 1 in the xy plane, facing -z (towards a default camera), uv (0,0) at the bottom-left.
    static std::shared_ptr<Mesh> Quad();
    // Diameter 1; segments around (>= 3), rings from pole to pole (>= 2). Triangles:
    // 2 * segments * (rings - 1). Sphere(8, 6) has 80.
    static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
    // Diameter 1, height 1 along y, with caps.
    static std::shared_ptr<Mesh> Cylinder(int segments = 24);

    const std::string& Name() const { return _name; }
    const std::vector<MeshVertex>& Vertices() const { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    size_t TriangleCount() const { return _indices.size() / 3; }
    glm::vec3 BoundsMin() const { return _boundsMin; }
    glm::vec3 BoundsMax() const { return _boundsMax; }

    // Replaces the geometry; the GPU copy is refreshed at the next draw.
    void SetGeometry(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices);

    // GPU side, for the GL renderer (needs a current context): uploads when needed and returns
    // the vertex array object with attributes 0 position, 1 normal, 2 uv and the index buffer bound.
    unsigned BindForDraw() const;

private:
    void ComputeBounds();
    void ReleaseGpu() const;

    std::string _name;
    std::vector<MeshVertex> _vertices;
    std::vector<uint32_t> _indices;
    glm::vec3 _boundsMin{0.0f};
    glm::vec3 _boundsMax{0.0f};
    mutable unsigned _vao = 0;
    mutable unsigned _vbo = 0;
    mutable unsigned _ibo = 0;
    mutable uint64_t _gpuGeneration = 0;
    mutable bool _gpuDirty = true;
};

} // namespace engine

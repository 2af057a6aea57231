/*
 * Turns triangle geometry, read from OBJ text or generated for the built-in shapes, into meshes
 * whose GPU copy is made lazily. The file loader and the shape builders each fill a vertex and an
 * index array and pass them to the constructor, which makes no GL calls, so a mesh can be built
 * before a context exists. The shape builders send their triangles through one helper that fixes
 * the winding. Drawing compares a dirty flag and a context generation with the current state to
 * decide whether to create buffers, upload, or just bind.
 */
#include "engine/render/Mesh.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/platform/GpuContext.h"

#include <epoxy/gl.h>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <tiny_obj_loader.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <tuple>

namespace engine {

namespace {

// Appends a triangle wound so that its right-hand normal points along `outward`.
void AddTriangle(std::vector<uint32_t>& indices, const std::vector<MeshVertex>& v, uint32_t a, uint32_t b,
                 uint32_t c, const glm::vec3& outward) {
    // The cross product gives the side the triangle faces as listed; swapping two corners flips
    // it. Callers can therefore list corners in either order, as long as the indices already exist
    // in `v`. A zero-area triangle gives a dot product of 0 and keeps its order.
    const glm::vec3 n = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::dot(n, outward) < 0.0f) {
        std::swap(b, c);
    }
    indices.insert(indices.end(), {a, b, c});
}

} // namespace

Mesh::Mesh(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices, std::string name)
    : _name(std::move(name)), _vertices(std::move(vertices)), _indices(std::move(indices)) {
    // Reads the members, since the parameters have been moved from by now. Indices are not checked
    // against the vertex count, here or in SetGeometry.
    ComputeBounds();
}

Mesh::~Mesh() {
    ReleaseGpu();
}

// Makes no GL calls: the dirty flag makes the next BindForDraw refill the existing buffers, so the
// vertex array name stays the same within one context.
void Mesh::SetGeometry(std::vector<MeshVertex> vertices, std::vector<uint32_t> indices) {
    _vertices = std::move(vertices);
    _indices = std::move(indices);
    ComputeBounds();
    _gpuDirty = true;
}

void Mesh::ComputeBounds() {
    if (_vertices.empty()) {
        _boundsMin = _boundsMax = glm::vec3(0.0f);
        return;
    }
    // Seeded from a real vertex, not from zero: otherwise a mesh spanning x 2 to 3 would report 0
    // to 3. Vertices that no index uses count too.
    _boundsMin = _boundsMax = _vertices[0].position;
    for (const MeshVertex& v : _vertices) {
        _boundsMin = glm::min(_boundsMin, v.position);
        _boundsMax = glm::max(_boundsMax, v.position);
    }
}

// Nothing is cached here: each successful call parses the file again and returns a separate mesh.
std::shared_ptr<Mesh> Mesh::Load(std::string_view name) {
    const auto bytes = Resources::LoadBytes(name, {".obj"});
    if (!bytes) {
        Debug::LogWarning("Mesh: model \"{}\" not found (looked for {}.obj under {})", name, name,
                          Resources::Root().string());
        return nullptr;
    }
    return FromObjText(std::string(bytes->begin(), bytes->end()), name);
}

std::shared_ptr<Mesh> Mesh::FromObjText(const std::string& objText, std::string_view name) {
    tinyobj::ObjReaderConfig config;
    config.triangulate = true;
    config.vertex_color = false;
    tinyobj::ObjReader reader;
    if (!reader.ParseFromString(objText, std::string(), config)) {
        Debug::LogWarning("Mesh: model \"{}\" could not be read: {}", name, reader.Error());
        return nullptr;
    }
    const tinyobj::attrib_t& attrib = reader.GetAttrib();
    const size_t positionCount = attrib.vertices.size() / 3;
    const size_t normalCount = attrib.normals.size() / 3;
    const size_t uvCount = attrib.texcoords.size() / 2;

    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    std::map<std::tuple<int, int, int>, uint32_t> merged;
    std::vector<int> positionOf; // per vertex: its position index, for computed normals
    bool missingNormals = false;
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        // Triangulation leaves faces of fewer than three corners as they are.
        for (const unsigned int corners : shape.mesh.num_face_vertices) {
            // Checked before any vertex is built because the code below reads the indices of all
            // shapes as one run of threes; a single two-corner face would shift every triangle
            // after it.
            if (corners != 3) {
                Debug::LogWarning("Mesh: model \"{}\" has a face of {} corners", name, corners);
                return nullptr;
            }
        }
    }
    for (const tinyobj::shape_t& shape : reader.GetShapes()) {
        for (const tinyobj::index_t& idx : shape.mesh.indices) {
            // A normal or uv index of -1 means "not given": adding 1 makes it 0, which passes.
            // With 4 normals, index 3 becomes 4 and passes, while 4 becomes 5 and fails. Anything
            // below -1 wraps to a huge value and fails as well. A position is required, so its
            // index gets no such allowance.
            if (idx.vertex_index < 0 || static_cast<size_t>(idx.vertex_index) >= positionCount ||
                static_cast<size_t>(idx.normal_index + 1) > normalCount ||
                static_cast<size_t>(idx.texcoord_index + 1) > uvCount) {
                Debug::LogWarning("Mesh: model \"{}\" has a face index out of range", name);
                return nullptr;
            }
            // Corners merge only when all three indices agree, so hard edges and uv seams keep
            // separate vertices. A cube with 8 positions, 6 face normals and no uvs ends up with
            // 24 vertices. The map spans all shapes, so they share vertices too.
            const auto key = std::make_tuple(idx.vertex_index, idx.normal_index, idx.texcoord_index);
            auto found = merged.find(key);
            if (found != merged.end()) {
                indices.push_back(found->second);
                continue;
            }
            MeshVertex v;
            const size_t p = static_cast<size_t>(idx.vertex_index) * 3;
            v.position = {attrib.vertices[p], attrib.vertices[p + 1], attrib.vertices[p + 2]};
            if (idx.normal_index >= 0) {
                const size_t n = static_cast<size_t>(idx.normal_index) * 3;
                v.normal = {attrib.normals[n], attrib.normals[n + 1], attrib.normals[n + 2]};
            } else {
                // One corner without a normal is enough for the normals of the whole mesh to be
                // recomputed below, replacing those the file did give.
                missingNormals = true;
            }
            if (idx.texcoord_index >= 0) {
                const size_t t = static_cast<size_t>(idx.texcoord_index) * 2;
                v.uv = {attrib.texcoords[t], attrib.texcoords[t + 1]};
            }
            // Taken before the push, so it is the new vertex's own index. `positionOf` must grow
            // in step with `vertices`, as it is looked up by vertex index later.
            const auto index = static_cast<uint32_t>(vertices.size());
            merged.emplace(key, index);
            vertices.push_back(v);
            positionOf.push_back(idx.vertex_index);
            indices.push_back(index);
        }
    }
    if (indices.size() < 3) {
        Debug::LogWarning("Mesh: model \"{}\" has no triangles", name);
        return nullptr;
    }
    if (missingNormals) {
        // Smooth normals: area-weighted face normals summed over every vertex sharing a position.
        std::vector<glm::vec3> sums(positionCount, glm::vec3(0.0f));
        for (size_t i = 0; i + 2 < indices.size(); i += 3) {
            const glm::vec3& a = vertices[indices[i]].position;
            const glm::vec3& b = vertices[indices[i + 1]].position;
            const glm::vec3& c = vertices[indices[i + 2]].position;
            // Left unnormalised on purpose: its length is twice the triangle's area. Right-angled
            // legs of 1 give length 1 and legs of 2 give 4, so the larger face counts four times
            // as much.
            const glm::vec3 n = glm::cross(b - a, c - a);
            for (size_t k = 0; k < 3; ++k) {
                // Summed by position index rather than by vertex, so vertices split only by their
                // uv get the same normal and no shading seam shows between them.
                sums[static_cast<size_t>(positionOf[indices[i + k]])] += n;
            }
        }
        for (size_t i = 0; i < vertices.size(); ++i) {
            const glm::vec3 s = sums[static_cast<size_t>(positionOf[i])];
            const float len = glm::length(s);
            // Faces that cancel out or have no area leave a sum near zero; dividing by its length
            // would give NaN or noise, so such vertices point up, like the MeshVertex default.
            vertices[i].normal = len > 1e-12f ? s / len : glm::vec3(0, 1, 0);
        }
    }
    return std::make_shared<Mesh>(std::move(vertices), std::move(indices), std::string(name));
}

std::shared_ptr<Mesh> Mesh::Cube() {
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const glm::vec3& n : normals) {
        // `up` must not be parallel to the face normal, or the cross product below would be zero
        // and the face would collapse to a line. The y faces therefore use z.
        const glm::vec3 up = std::abs(n.y) > 0.5f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
        const glm::vec3 u = glm::cross(up, n);
        const glm::vec3 c = n * 0.5f;
        const auto base = static_cast<uint32_t>(v.size());
        // Four vertices per face, 24 in all, because the three faces meeting at a corner need
        // different normals. For n = (0, 0, 1), u is (1, 0, 0) and this first corner is (-0.5,
        // -0.5, 0.5).
        v.push_back({c - u * 0.5f - up * 0.5f, n, {0, 0}});
        v.push_back({c + u * 0.5f - up * 0.5f, n, {1, 0}});
        v.push_back({c + u * 0.5f + up * 0.5f, n, {1, 1}});
        v.push_back({c - u * 0.5f + up * 0.5f, n, {0, 1}});
        AddTriangle(idx, v, base, base + 1, base + 2, n);
        AddTriangle(idx, v, base, base + 2, base + 3, n);
    }
    return std::make_shared<Mesh>(std::move(v), std::move(idx), "Cube");
}

std::shared_ptr<Mesh> Mesh::Quad() {
    const glm::vec3 n(0, 0, -1);
    std::vector<MeshVertex> v = {{{-0.5f, -0.5f, 0}, n, {0, 0}},
                                 {{0.5f, -0.5f, 0}, n, {1, 0}},
                                 {{0.5f, 0.5f, 0}, n, {1, 1}},
                                 {{-0.5f, 0.5f, 0}, n, {0, 1}}};
    std::vector<uint32_t> idx;
    // Listed this way the corners face +z, against `n`, so the helper stores 0, 2, 1 and then 0,
    // 3, 2.
    AddTriangle(idx, v, 0, 1, 2, n);
    AddTriangle(idx, v, 0, 2, 3, n);
    return std::make_shared<Mesh>(std::move(v), std::move(idx), "Quad");
}

std::shared_ptr<Mesh> Mesh::Sphere(int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    const float pi = glm::pi<float>();
    for (int i = 0; i <= rings; ++i) {
        const float theta = pi * static_cast<float>(i) / static_cast<float>(rings);
        // Runs one step past the last segment: the closing column repeats the first one's
        // positions with u = 1 instead of 0. Sharing them would squeeze the whole texture
        // backwards into the last strip. Sphere(8, 6) has 7 rows of 9, so 63 vertices.
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * pi * static_cast<float>(j) / static_cast<float>(segments);
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi));
            v.push_back({n * 0.5f,
                         n,
                         {static_cast<float>(j) / static_cast<float>(segments),
                          1.0f - static_cast<float>(i) / static_cast<float>(rings)}});
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = static_cast<uint32_t>(i) * row + static_cast<uint32_t>(j);
            const uint32_t b = a + 1;
            const uint32_t c = a + row + 1;
            const uint32_t d = a + row;
            const glm::vec3 out = v[a].normal + v[b].normal + v[c].normal + v[d].normal;
            // In the first ring `a` and `b` both lie on the top pole, so this triangle would have
            // no area.
            if (i != 0) {
                AddTriangle(idx, v, a, b, c, out);
            }
            // Likewise `c` and `d` meet at the bottom pole in the last ring. Leaving out both sets
            // gives the 2 * segments * (rings - 1) triangles.
            if (i != rings - 1) {
                AddTriangle(idx, v, a, c, d, out);
            }
        }
    }
    return std::make_shared<Mesh>(std::move(v), std::move(idx), "Sphere");
}

std::shared_ptr<Mesh> Mesh::Cylinder(int segments) {
    segments = std::max(segments, 3);
    std::vector<MeshVertex> v;
    std::vector<uint32_t> idx;
    const float pi = glm::pi<float>();
    for (int j = 0; j <= segments; ++j) {
        const float phi = 2.0f * pi * static_cast<float>(j) / static_cast<float>(segments);
        const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
        const float u = static_cast<float>(j) / static_cast<float>(segments);
        // Vertices come in pairs, bottom at index 2j and top at 2j + 1, so the side loop finds the
        // next column at a + 2 and a + 3. The last pair repeats the first with u = 1, as in the
        // sphere.
        v.push_back({n * 0.5f + glm::vec3(0, -0.5f, 0), n, {u, 0}});
        v.push_back({n * 0.5f + glm::vec3(0, 0.5f, 0), n, {u, 1}});
    }
    for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
        const uint32_t a = j * 2;
        const glm::vec3 out = v[a].normal + v[a + 2].normal;
        AddTriangle(idx, v, a, a + 2, a + 3, out);
        AddTriangle(idx, v, a, a + 3, a + 1, out);
    }
    for (int cap = 0; cap < 2; ++cap) {
        const float y = cap == 0 ? -0.5f : 0.5f;
        const glm::vec3 n(0, cap == 0 ? -1.0f : 1.0f, 0);
        const auto centre = static_cast<uint32_t>(v.size());
        // Caps get their own centre and rim vertices because their flat normals differ from those
        // of the side. Cylinder(24) has 50 side and 52 cap vertices, and 96 triangles.
        v.push_back({{0, y, 0}, n, {0.5f, 0.5f}});
        for (int j = 0; j <= segments; ++j) {
            const float phi = 2.0f * pi * static_cast<float>(j) / static_cast<float>(segments);
            const float c = std::cos(phi);
            const float s = std::sin(phi);
            v.push_back({{c * 0.5f, y, s * 0.5f}, n, {0.5f + c * 0.5f, 0.5f + s * 0.5f}});
        }
        for (uint32_t j = 0; j < static_cast<uint32_t>(segments); ++j) {
            // The rim starts at centre + 1 and has segments + 1 vertices, so centre + 2 + j stays
            // inside it for the last j. Both caps use the same order; the helper reverses the top
            // one.
            AddTriangle(idx, v, centre, centre + 1 + j, centre + 2 + j, n);
        }
    }
    return std::make_shared<Mesh>(std::move(v), std::move(idx), "Cylinder");
}

unsigned Mesh::BindForDraw() const {
    const uint64_t generation = GpuContext::Current();
    if (_vao == 0 || _gpuGeneration != generation) {
        // Names from another (destroyed) context are not ours to delete.
        _vao = _vbo = _ibo = 0;
        glGenVertexArrays(1, &_vao);
        glGenBuffers(1, &_vbo);
        glGenBuffers(1, &_ibo);
        _gpuGeneration = generation;
        // New buffers are empty, so the data must be uploaded even if the geometry has not changed
        // since the last context.
        _gpuDirty = true;
    }
    // Bound before the uploads because the vertex array records the index buffer binding and the
    // attribute setup made below. Later draws need only this call, and it is left bound for the
    // caller.
    glBindVertexArray(_vao);
    if (_gpuDirty) {
        glBindBuffer(GL_ARRAY_BUFFER, _vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vertices.size() * sizeof(MeshVertex)),
                     _vertices.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(_indices.size() * sizeof(uint32_t)),
                     _indices.data(), GL_STATIC_DRAW);
        // Stride and offsets come from the struct itself, so they follow a change in its layout;
        // the attribute numbers 0, 1 and 2 must match the shader's inputs.
        const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
        _gpuDirty = false;
    }
    return _vao;
}

void Mesh::ReleaseGpu() const {
    // Deletes only while the context that made the names is current; in another one the same
    // numbers could belong to other objects. The names are cleared either way, which would make a
    // later BindForDraw start afresh.
    if (_vao != 0 && _gpuGeneration != 0 && _gpuGeneration == GpuContext::Current()) {
        glDeleteVertexArrays(1, &_vao);
        glDeleteBuffers(1, &_vbo);
        glDeleteBuffers(1, &_ibo);
    }
    _vao = _vbo = _ibo = 0;
}

} // namespace engine

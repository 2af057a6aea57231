#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Shared meshes and textures by resource name: each resource is loaded once and shared by every
// renderer that uses it (600 beads share one mesh). A resource that is missing or corrupt is
// warned about once (by the loader) and then remembered as missing. Main thread only.
class AssetCache {
public:
    static std::shared_ptr<Mesh> GetMesh(std::string_view name);
    static std::shared_ptr<Texture> GetTexture(std::string_view name, TextureOptions options = {});
    // Built-in primitives, shared the same way ("Cube", "Quad", "Sphere", "Cylinder").
    static std::shared_ptr<Mesh> GetPrimitive(std::string_view name);
    // Forgets everything (tests; the GPU copies go with the last user).
    static void Clear();
};

} // namespace engine

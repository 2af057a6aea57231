#pragma once

#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Shared meshes and textures by resource name: each resource is loaded once and shared by every
// renderer that uses it (600 beads share one mesh). A resource that is missing or corrupt is
// warned about once (by the loader) and then remembered as missing. Main thread only.
//
// Pictures ("ImagesCL/..." and "ImagesOL/...", one of each per level) are the exception: the
// cache keeps only the kRecentPictures asked for last; an older one lives as long as something
// else holds it and is decoded again when asked for after that. Memory then stays flat however
// many levels are played.
class AssetCache {
public:
    static std::shared_ptr<Mesh> GetMesh(std::string_view name);
    static std::shared_ptr<Texture> GetTexture(std::string_view name, TextureOptions options = {});
    // The finished picture and the outline of the current and the next level.
    static constexpr size_t kRecentPictures = 4;
    static bool IsPicture(std::string_view name);
    // Pictures alive now (held by the cache or by someone else).
    static size_t PicturesAlive();
    // Built-in primitives, shared the same way ("Cube", "Quad", "Sphere", "Cylinder").
    static std::shared_ptr<Mesh> GetPrimitive(std::string_view name);
    // Forgets everything (tests; the GPU copies go with the last user).
    static void Clear();
};

} // namespace engine

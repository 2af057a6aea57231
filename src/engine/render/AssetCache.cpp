/*
 * Hands out shared meshes and textures, loading each one on first request and keeping it in
 * function-local static maps. Meshes, primitives and ordinary textures stay until Clear(), and a
 * failed load is stored as null so it is not tried again. Pictures take a separate path that holds
 * the latest few strongly and tracks the others through weak pointers.
 */
#include "engine/render/AssetCache.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <map>
#include <set>

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<Mesh>, std::less<>>& Meshes() {
    static std::map<std::string, std::shared_ptr<Mesh>, std::less<>> m;
    return m;
}

std::map<std::string, std::shared_ptr<Texture>, std::less<>>& Textures() {
    static std::map<std::string, std::shared_ptr<Texture>, std::less<>> t;
    return t;
}

// Pictures: one per level, each hundreds of kilobytes decoded. The cache holds the last few
// strongly and the rest weakly, so a picture still shown somewhere is shared, not decoded again,
// and one nobody shows any more is freed.
struct PictureCache {
    // May hold expired entries between calls; KeepRecent() sweeps them out.
    std::map<std::string, std::weak_ptr<Texture>, std::less<>> byKey;
    std::deque<std::shared_ptr<Texture>> recent; // most recent last
    // Keys whose load failed. A weak pointer could not tell "missing" from "freed", hence a set of
    // its own.
    std::set<std::string, std::less<>> missing;
};

PictureCache& Pictures() {
    static PictureCache p;
    return p;
}

// Erasing before appending moves a known picture to the end instead of listing it twice. With A B
// C D held, asking for B gives A C D B, and a new E then drops A.
void KeepRecent(PictureCache& pictures, const std::shared_ptr<Texture>& texture) {
    auto& recent = pictures.recent;
    recent.erase(std::remove(recent.begin(), recent.end(), texture), recent.end());
    recent.push_back(texture);
    while (recent.size() > AssetCache::kRecentPictures) {
        recent.pop_front();
    }
    // Forget names whose picture is gone, so the map stays as small as what is alive.
    for (auto it = pictures.byKey.begin(); it != pictures.byKey.end();) {
        // Done after the trimming above, so a picture that had no other holder is forgotten in the
        // same call.
        it = it->second.expired() ? pictures.byKey.erase(it) : std::next(it);
    }
}

} // namespace

bool AssetCache::IsPicture(std::string_view name) {
    return name.starts_with("ImagesCL/") || name.starts_with("ImagesOL/");
}

std::shared_ptr<Mesh> AssetCache::GetMesh(std::string_view name) {
    auto& m = Meshes();
    if (auto it = m.find(name); it != m.end()) {
        return it->second;
    }
    auto mesh = Mesh::Load(name);
    m.emplace(std::string(name), mesh);
    return mesh;
}

std::shared_ptr<Texture> AssetCache::GetTexture(std::string_view name, TextureOptions options) {
    // The options are part of the key because they change the loaded texture. Nearest, repeating
    // and not premultiplied gives "name|n|r|s"; a plain premultiplied one is just "name".
    const std::string key = std::string(name) + (options.nearest ? "|n" : "") + (options.repeat ? "|r" : "") +
                            (options.premultiply ? "" : "|s");
    if (IsPicture(name)) {
        PictureCache& pictures = Pictures();
        if (pictures.missing.count(key) != 0) {
            return nullptr;
        }
        if (auto it = pictures.byKey.find(key); it != pictures.byKey.end()) {
            // lock() takes a strong reference in one step; when the picture is gone, control falls
            // through to a new load.
            if (auto alive = it->second.lock()) {
                KeepRecent(pictures, alive);
                return alive;
            }
        }
        auto tex = Texture::Load(name, options);
        if (!tex) {
            pictures.missing.insert(key);
            return nullptr;
        }
        // Assignment replaces an expired entry under this key, where emplace() would keep it.
        pictures.byKey[key] = tex;
        KeepRecent(pictures, tex);
        return tex;
    }
    auto& t = Textures();
    if (auto it = t.find(key); it != t.end()) {
        return it->second;
    }
    auto tex = Texture::Load(name, options);
    t.emplace(key, tex);
    return tex;
}

size_t AssetCache::PicturesAlive() {
    size_t alive = 0;
    for (const auto& [key, texture] : Pictures().byKey) {
        alive += texture.expired() ? 0 : 1;
    }
    return alive;
}

std::shared_ptr<Mesh> AssetCache::GetPrimitive(std::string_view name) {
    // Primitives share the map with loaded meshes; the "#" keeps "#Cube" apart from a resource
    // called "Cube".
    const std::string key = std::string("#") + std::string(name);
    auto& m = Meshes();
    if (auto it = m.find(key); it != m.end()) {
        return it->second;
    }
    std::shared_ptr<Mesh> mesh;
    if (name == "Cube") {
        mesh = Mesh::Cube();
    } else if (name == "Quad") {
        mesh = Mesh::Quad();
    } else if (name == "Sphere") {
        mesh = Mesh::Sphere();
    } else if (name == "Cylinder") {
        mesh = Mesh::Cylinder();
    }
    m.emplace(key, mesh);
    return mesh;
}

void AssetCache::Clear() {
    Meshes().clear();
    Textures().clear();
    Pictures().byKey.clear();
    Pictures().recent.clear();
    Pictures().missing.clear();
}

} // namespace engine

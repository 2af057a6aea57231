#include "engine/render/AssetCache.h"

#include <map>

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

} // namespace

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
    const std::string key = std::string(name) + (options.nearest ? "|n" : "") + (options.repeat ? "|r" : "") +
                            (options.premultiply ? "" : "|s");
    auto& t = Textures();
    if (auto it = t.find(key); it != t.end()) {
        return it->second;
    }
    auto tex = Texture::Load(name, options);
    t.emplace(key, tex);
    return tex;
}

std::shared_ptr<Mesh> AssetCache::GetPrimitive(std::string_view name) {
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
}

} // namespace engine

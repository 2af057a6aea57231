/*
 * Creates tinted primitives, with the box helper building on the renderer helper and adding a
 * collider on request.
 */
#include "scene/SceneShapes.h"

#include "engine/physics/BoxCollider.h"
#include "engine/render/AssetCache.h"
#include "engine/render/MeshRenderer.h"

namespace beadloom {

engine::MeshRenderer& AddRenderer(engine::GameObject& go, const char* primitive, engine::Color color) {
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.mesh = engine::AssetCache::GetPrimitive(primitive);
    r.SetColor("_Color", color);
    return r;
}

engine::GameObject& AddBox(engine::Scene& scene, const char* name, engine::Transform* parent,
                           glm::vec3 center, glm::vec3 size, engine::Color color, bool collider) {
    engine::GameObject& go = scene.CreateGameObject(name, parent);
    // The position is set in world space but the scale is local, so `size` is the box's real size
    // only if the parent's own scale is one.
    go.transform().SetPosition(center);
    go.transform().SetLocalScale(size);
    AddRenderer(go, "Cube", color);
    if (collider) {
        go.AddComponent<engine::BoxCollider>(); // a unit box, scaled with the object
    }
    return go;
}

} // namespace beadloom

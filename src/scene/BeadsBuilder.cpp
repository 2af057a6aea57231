/*
 * Sets up the bead pool, the spawner that draws from it and the safety net, and wires them from
 * the scene settings. No bead is made here directly: the pool receives a template, a function that
 * assembles one complete bead under a given parent whenever it is called.
 */
#include "scene/BeadsBuilder.h"

#include "engine/Debug.h"
#include "engine/Scene.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AssetCache.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/PelletMove.h"
#include "gameplay/PelletSetup.h"
#include "gameplay/PelletSpawner.h"
#include "gameplay/Pool.h"
#include "scene/BeadSafetyNet.h"
#include "scene/SceneLayers.h"

namespace beadloom {

namespace {

// "Models/" + the setting, or the built-in sphere when that does not load or has no triangles.
std::shared_ptr<engine::Mesh> BeadModel(const std::string& name) {
    auto mesh = engine::AssetCache::GetMesh("Models/" + name);
    // A mesh can load and still be empty, so both cases lead to the sphere; the warning below
    // tells them apart.
    if (mesh && mesh->TriangleCount() > 0) {
        return mesh;
    }
    engine::Debug::LogWarning(
        "Settings/scene: beads.defaultModel: \"Models/{}\" {}; beads use the built-in sphere", name,
        mesh ? "has no triangles" : "does not load");
    return engine::AssetCache::GetPrimitive("Sphere");
}

engine::Template BeadTemplate(const MainSceneSettings::Beads& beads) {
    // Looked up once, outside the lambda, so the beads share one mesh and a bad model is warned
    // about once, not per bead.
    const auto model = BeadModel(beads.defaultModel);
    // The settings are captured by value because the template is kept by the pool and runs after
    // this function has returned.
    return [model, beads](engine::Scene& scene, engine::Transform* parent) -> engine::GameObject& {
        engine::GameObject& bead = scene.CreateGameObject("Bead", parent);
        bead.SetLayer(kBeadLayer);
        bead.transform().SetLocalScale(glm::vec3(beads.scale));
        auto& body = bead.AddComponent<engine::Rigidbody>();
        body.SetMass(beads.mass);
        // The body sits on the root while the mesh and its collider sit on this child, so the
        // visible model can be handled apart from the physics body.
        engine::GameObject& modelObject = scene.CreateGameObject("Model", &bead.transform());
        modelObject.SetLayer(kBeadLayer);
        modelObject.AddComponent<engine::MeshRenderer>().mesh = model;
        modelObject.AddComponent<engine::MeshCollider>().SetSharedMesh(model);
        engine::GameObject& trail = scene.CreateGameObject("Trail", &bead.transform());
        engine::GameObject& travel = scene.CreateGameObject("Travel", &bead.transform());
        // Travel and Entry start inactive; PelletMove gets pointers to both below.
        travel.SetActive(false);
        engine::GameObject& entry = scene.CreateGameObject("Entry", &bead.transform());
        entry.SetActive(false);
        auto& setup = bead.AddComponent<PelletSetup>();
        setup.model = &modelObject;
        setup.trail = &trail;
        auto& move = bead.AddComponent<PelletMove>();
        move.forceToMove = beads.forceToMove;
        move.travelingScaleFactor = beads.travelingScaleFactor;
        move.travelingSpeedFactor = beads.travelingSpeedFactor;
        move.tubeLayer = kTubeLayer;
        move.travelParticle = &travel;
        move.entryParticle = &entry;
        return bead;
    };
}

} // namespace

BeadParts BuildBeads(const SceneContext& ctx) {
    engine::Scene& scene = ctx.scene;
    const MainSceneSettings& s = ctx.settings;
    BeadParts parts;
    engine::GameObject& poolObject = scene.CreateGameObject("BeadPool");
    poolObject.transform().SetPosition(s.beads.poolPosition);
    parts.pool = &poolObject.AddComponent<Pool>();
    parts.pool->numberOfObjects = s.beads.poolSize;
    parts.pool->objectToPool = BeadTemplate(s.beads);
    parts.spawner = &scene.CreateGameObject("PelletSpawner").AddComponent<PelletSpawner>();
    parts.spawner->poolToDrawFrom = parts.pool;

    parts.safetyNet = &scene.CreateGameObject("BeadSafetyNet").AddComponent<BeadSafetyNet>();
    parts.safetyNet->floorCenter = s.floor.center;
    // The safety net measures from the centre, so a floor 12 wide gives 6 to each side.
    parts.safetyNet->halfWidth = s.floor.width / 2;
    parts.safetyNet->halfDepth = s.floor.depth / 2;
    return parts;
}

} // namespace beadloom

#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "gameplay/IPoolable.h"

#include <glm/vec3.hpp>

#include <memory>
#include <string>

namespace engine {
class Mesh;
class Rigidbody;
} // namespace engine

namespace beadloom {

class Pool;

// A bead's colour, mesh, pool membership and return to the pool.
//
// A bead is a root object carrying this component, a PelletMove, a rigid body, the `model`
// child (its mesh renderer, mesh collider and main renderer), any further renderers among its
// children and the `trail` child. States: pooled (queued, kinematic, at the pool position, isSet false) ->
// on the floor (dynamic with gravity, coloured, isSet true) -> in the tube / in flight (driven by
// PelletMove) -> returned (after painting its pixel, or when the next level is prepared).
//
// While active the bead listens to OnChangeBeadMesh (ChangeMesh), LevelPreload and
// LevelPreloadFromCollection (ReturnToPool), ColorSelected / ColorDeselected (no effect: beads
// are not outlined).
class PelletSetup : public engine::Component, public IPoolable {
public:
    // Scene wiring (the bead template).
    engine::GameObject* model = nullptr; // child with the visible mesh and the mesh collider
    engine::GameObject* trail = nullptr; // trail effect, switched off on every return

    const engine::Color& MyColor() const { return _myColor; }
    bool IsSet() const { return isSet; }

    // IPoolable.
    void SetPoolable(Pool& pool) override;
    void SetForPoolUse() override;
    // Back into the queue, once: a bead that is already pooled is left alone.
    void ReturnToPool() override;

    // Makes the body dynamic and gives every renderer of the bead the colour.
    void SetPellet(const engine::Color& colorToSpawn);
    // Shows `assignedModel` (shared, not copied) in `model` and gives its collider the same shape.
    // A null mesh changes nothing.
    void SetModel(const std::shared_ptr<engine::Mesh>& assignedModel);
    // Loads "Models/" + meshName (once per run, shared) and applies it; a name with no model keeps
    // the current mesh.
    void ChangeMesh(const std::string& meshName);

    void ApplyOutline(const engine::Color& activeColor);
    void RemoveOutline();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetKinematic(bool kinematic);
    void SetLayerOnBeadAndTwoLevels(int layer);

    Pool* _myPool = nullptr;
    engine::Color _myColor{0.0f, 0.0f, 0.0f, 0.0f};
    // The one "_Color" override given to every renderer of the bead (no per-bead material).
    engine::Color block = engine::Color::White();
    engine::Rigidbody* _myBody = nullptr;
    glm::vec3 poolPosition{0.0f};
    glm::vec3 startingScale{1.0f};
    bool isSet = false;
    int startingLayer = 0;
};

} // namespace beadloom

/*
 * Takes a bead through its pool cycle and dresses it with colour and mesh. SetPoolable must come
 * first, since it records the scale, layer and position that ReturnToPool later restores.
 * SetForPoolUse then sets isSet, which is what allows a return, and SetPellet colours the bead.
 * Returns come from a finished flight or a level preload event, and isSet keeps them from queueing
 * the bead twice.
 */
#include "gameplay/PelletSetup.h"

#include "core/EventsManager.h"
#include "engine/Debug.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/AssetCache.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/Pool.h"

namespace beadloom {

void PelletSetup::Awake() {
    if (_myBody == nullptr) {
        _myBody = GetComponent<engine::Rigidbody>();
    }
}

void PelletSetup::OnEnable() {
    EventsManager::OnChangeBeadMesh.Subscribe(this, &PelletSetup::ChangeMesh);
    EventsManager::LevelPreloadEvent.Subscribe(this, &PelletSetup::ReturnToPool);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &PelletSetup::ReturnToPool);
    EventsManager::ColorSelectedEvent.Subscribe(this, &PelletSetup::ApplyOutline);
    EventsManager::ColorDeselectedEvent.Subscribe(this, &PelletSetup::RemoveOutline);
}

void PelletSetup::OnDisable() {
    EventsManager::OnChangeBeadMesh.Unsubscribe(this, &PelletSetup::ChangeMesh);
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &PelletSetup::ReturnToPool);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &PelletSetup::ReturnToPool);
    EventsManager::ColorSelectedEvent.Unsubscribe(this, &PelletSetup::ApplyOutline);
    EventsManager::ColorDeselectedEvent.Unsubscribe(this, &PelletSetup::RemoveOutline);
}

void PelletSetup::SetKinematic(bool kinematic) {
    if (_myBody != nullptr) {
        _myBody->SetIsKinematic(kinematic);
    }
}

// The body is fetched here too, so that making it kinematic works even if Awake has not run yet.
// The layer must be read before play, while the bead still has its own and not a tube or flight
// layer.
void PelletSetup::SetPoolable(Pool& pool) {
    _myPool = &pool;
    _myBody = GetComponent<engine::Rigidbody>();
    SetKinematic(true);
    startingScale = transform().LocalScale();
    poolPosition = pool.transform().Position();
    startingLayer = gameObject().Layer();
}

void PelletSetup::SetForPoolUse() {
    if (_myBody != nullptr) {
        _myBody->SetIsKinematic(false);
        _myBody->SetUseGravity(true);
    }
    isSet = true;
}

// The colour is kept for MyColor, which the flight's burst uses, and is also written to the
// renderers.
void PelletSetup::SetPellet(const engine::Color& colorToSpawn) {
    SetKinematic(false);
    _myColor = colorToSpawn;
    block = colorToSpawn;
    for (engine::MeshRenderer* renderer : gameObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        renderer->SetColor("_Color", block);
    }
}

// Renderer and collider are handled separately, so a model with just one of them still gets that
// part updated.
void PelletSetup::SetModel(const std::shared_ptr<engine::Mesh>& assignedModel) {
    if (!assignedModel || model == nullptr) {
        return;
    }
    if (auto* renderer = model->GetComponent<engine::MeshRenderer>()) {
        renderer->mesh = assignedModel;
    }
    if (auto* collider = model->GetComponent<engine::MeshCollider>()) {
        collider->SetSharedMesh(assignedModel);
    }
}

void PelletSetup::ChangeMesh(const std::string& meshName) {
    if (meshName.empty()) {
        return;
    }
    // Loaded once and shared by every bead; a missing model is warned about once.
    if (std::shared_ptr<engine::Mesh> mesh = engine::AssetCache::GetMesh("Models/" + meshName)) {
        SetModel(mesh);
    }
}

void PelletSetup::ApplyOutline(const engine::Color& /*activeColor*/) {}

void PelletSetup::RemoveOutline() {}

// Covers the same three levels that PelletMove changes for tube and flight; anything deeper keeps
// its layer.
void PelletSetup::SetLayerOnBeadAndTwoLevels(int layer) {
    gameObject().SetLayer(layer);
    for (engine::Transform* child : transform().Children()) {
        child->gameObject().SetLayer(layer);
        for (engine::Transform* grandchild : child->Children()) {
            grandchild->gameObject().SetLayer(layer);
        }
    }
}

// A bead that is not in play leaves at once. Without this test a bead that had landed and then
// received a preload event would stand in the queue twice and could be handed out twice.
void PelletSetup::ReturnToPool() {
    if (!isSet) {
        return;
    }
    SetKinematic(true);
    if (_myBody != nullptr) {
        // Leftover motion is cleared so that the next drop starts from rest.
        _myBody->SetVelocity(glm::vec3(0.0f));
        _myBody->SetAngularVelocity(glm::vec3(0.0f));
    }
    SetLayerOnBeadAndTwoLevels(startingLayer);
    if (trail != nullptr) {
        trail->SetActive(false);
    }
    // A bead taken back from inside the tube would otherwise stay attached to the tube (and out
    // of the mouth's reach) with its mesh hidden, in this level and every later one.
    transform().SetParent(nullptr, true);
    if (auto* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) {
        renderer->visible = true;
    }
    // Scale and position come after the detaching: set earlier, they would be relative to a tube
    // point, and keeping the world pose would alter them.
    transform().SetLocalScale(startingScale);
    transform().SetPosition(poolPosition);
    // Cleared before the hand-over, so a repeated call from there on stops at the first test, and
    // the pool receives a bead that is fully reset.
    isSet = false;
    if (_myPool != nullptr) {
        _myPool->ReturnObjectToQueue(gameObject());
    }
}

} // namespace beadloom

#include "gameplay/PelletSetup.h"

#include "core/EventsManager.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "gameplay/BeadLook.h"
#include "gameplay/Pool.h"

#include <unordered_map>

namespace beadloom {

namespace {

// Loaded shapes by resource name. A miss is remembered for the frame so the hundreds of beads
// that hear one shape change report it once.
struct ModelCache {
    std::unordered_map<std::string, std::shared_ptr<engine::Mesh>> loaded;
    std::string lastMissing;
    int64_t lastMissingFrame = -1;
};

ModelCache& Cache() {
    static ModelCache cache;
    return cache;
}

} // namespace

std::shared_ptr<engine::Mesh> PelletSetup::LoadBeadModel(const std::string& meshName) {
    ModelCache& cache = Cache();
    const std::string resource = "Models/" + meshName;
    if (auto it = cache.loaded.find(resource); it != cache.loaded.end()) {
        return it->second;
    }
    const int64_t frame = engine::Time::FrameCount();
    if (cache.lastMissing == resource && cache.lastMissingFrame == frame) {
        return nullptr;
    }
    std::shared_ptr<engine::Mesh> mesh;
    if (!meshName.empty()) {
        mesh = engine::Mesh::Load(resource); // warns about a missing or broken model
    }
    if (!mesh) {
        cache.lastMissing = resource;
        cache.lastMissingFrame = frame;
        return nullptr;
    }
    cache.loaded.emplace(resource, mesh);
    return mesh;
}

void PelletSetup::ClearModelCacheForTests() {
    Cache() = ModelCache{};
}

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

void PelletSetup::SetPellet(const engine::Color& colorToSpawn) {
    SetKinematic(false);
    _myColor = colorToSpawn;
    block = colorToSpawn;
    for (BeadLook* look : gameObject().GetComponentsInChildren<BeadLook>()) {
        look->color = block;
    }
}

void PelletSetup::SetModel(const std::shared_ptr<engine::Mesh>& assignedModel) {
    if (!assignedModel || model == nullptr) {
        return;
    }
    if (auto* look = model->GetComponent<BeadLook>()) {
        look->mesh = assignedModel;
    }
    if (auto* collider = model->GetComponent<engine::MeshCollider>()) {
        collider->SetSharedMesh(assignedModel);
    }
}

void PelletSetup::ChangeMesh(const std::string& meshName) {
    if (std::shared_ptr<engine::Mesh> mesh = LoadBeadModel(meshName)) {
        SetModel(mesh);
    }
}

void PelletSetup::ApplyOutline(const engine::Color& /*activeColor*/) {}

void PelletSetup::RemoveOutline() {}

void PelletSetup::SetLayerOnBeadAndTwoLevels(int layer) {
    gameObject().SetLayer(layer);
    for (engine::Transform* child : transform().Children()) {
        child->gameObject().SetLayer(layer);
        for (engine::Transform* grandchild : child->Children()) {
            grandchild->gameObject().SetLayer(layer);
        }
    }
}

void PelletSetup::ReturnToPool() {
    if (!isSet) {
        return;
    }
    SetKinematic(true);
    if (_myBody != nullptr) {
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
    if (auto* look = gameObject().GetComponentInChildren<BeadLook>(true)) {
        look->Show(true);
    }
    transform().SetLocalScale(startingScale);
    transform().SetPosition(poolPosition);
    isSet = false;
    if (_myPool != nullptr) {
        _myPool->ReturnObjectToQueue(gameObject());
    }
}

} // namespace beadloom

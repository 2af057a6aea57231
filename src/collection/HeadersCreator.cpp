#include "collection/HeadersCreator.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "core/RunStats.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace beadloom {

engine::Canvas* HeadersCreator::Layer() const {
    const engine::Transform* child = gameObject().transform().GetChild(0);
    return child == nullptr ? nullptr : child->gameObject().GetComponent<engine::Canvas>();
}

void HeadersCreator::Open() {
    if (engine::Canvas* layer = Layer()) {
        layer->SetEnabled(true);
    }
    GameData::gameStarted = false;
}

void HeadersCreator::Close() {
    DisableCollectionsCanvas();
}

bool HeadersCreator::IsOpen() const {
    const engine::Canvas* layer = Layer();
    return layer != nullptr && layer->IsActiveAndEnabled();
}

void HeadersCreator::DisableCollectionsCanvas() {
    if (engine::Canvas* layer = Layer()) {
        layer->SetEnabled(false);
    }
}

void HeadersCreator::RepositionRect() {
    for (const auto& handle : menusCreated) {
        if (engine::RectTransform* rect = handle.Get()) {
            const float h = rect->Size().y;
            const glm::vec3 p = rect->gameObject().transform().LocalPosition();
            rect->gameObject().transform().SetLocalPosition({p.x, -h / 2.0f, 0.0f});
        }
    }
}

void HeadersCreator::Start() {
    RepositionRect();
}

void HeadersCreator::OnEnable() {
    using E = EventsManager;
    E::LevelPreloadEvent.Subscribe(this, &HeadersCreator::DisableCollectionsCanvas);
    E::LevelPreloadFromCollectionEvent.Subscribe(this, &HeadersCreator::DisableCollectionsCanvas);
    E::StoreCompletedImageEvent.Subscribe(this, &HeadersCreator::UpdateImageData);
}

void HeadersCreator::OnDisable() {
    using E = EventsManager;
    E::LevelPreloadEvent.Unsubscribe(this, &HeadersCreator::DisableCollectionsCanvas);
    E::LevelPreloadFromCollectionEvent.Unsubscribe(this, &HeadersCreator::DisableCollectionsCanvas);
    E::StoreCompletedImageEvent.Unsubscribe(this, &HeadersCreator::UpdateImageData);
}

void HeadersCreator::UpdateImageData(const std::string& imageID, const std::string& categoryID) {
    engine::Debug::Log("{} COMPLETED-----", imageID);
    if (playerCollectionSO) {
        playerCollectionSO->CompletedImage(imageID, categoryID);
        RunStats::picturesCompleted = playerCollectionSO->CompletedCount();
    }
}

} // namespace beadloom

/*
 * Opens and closes the collection browser and passes finished pictures on to the collection.
 * Visibility is the canvas of the first child, and the tiles are switched live or not along with
 * it. Events drive the rest: either kind of level preload closes the browser, a return to it
 * refreshes the tiles, and a completed picture updates the collection and the run statistics.
 */
#include "collection/HeadersCreator.h"

#include "collection/SetCollectionImage.h"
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
    // The canvas sits on child 0, so the order of the children matters. Without that child or its
    // canvas the browser counts as closed, and opening it still switches the tiles.
    const engine::Transform* child = gameObject().transform().GetChild(0);
    return child == nullptr ? nullptr : child->gameObject().GetComponent<engine::Canvas>();
}

void HeadersCreator::SetTilesLive(bool live) {
    for (SetCollectionImage* tile : gameObject().GetComponentsInChildren<SetCollectionImage>(true)) {
        tile->SetLive(live);
    }
}

void HeadersCreator::Open() {
    if (engine::Canvas* layer = Layer()) {
        layer->SetEnabled(true);
    }
    SetTilesLive(true);
    // Closing does not set this flag back.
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
    SetTilesLive(false);
}

void HeadersCreator::RepositionRect() {
    for (const auto& handle : menusCreated) {
        if (engine::RectTransform* rect = handle.Get()) {
            const float h = rect->Size().y;
            const glm::vec3 p = rect->gameObject().transform().LocalPosition();
            // Puts the centre line half a height below the parent's origin: a menu 800 high gets y
            // = -400. The x position is kept and z is reset to 0.
            rect->gameObject().transform().SetLocalPosition({p.x, -h / 2.0f, 0.0f});
        }
    }
}

void HeadersCreator::Start() {
    RepositionRect();
}

void HeadersCreator::OnEnable() {
    using E = EventsManager;
    // Both preload events share one handler, so the browser closes whichever way a level is
    // started. Each subscription here needs its match in OnDisable.
    E::LevelPreloadEvent.Subscribe(this, &HeadersCreator::DisableCollectionsCanvas);
    E::LevelPreloadFromCollectionEvent.Subscribe(this, &HeadersCreator::DisableCollectionsCanvas);
    E::StoreCompletedImageEvent.Subscribe(this, &HeadersCreator::UpdateImageData);
    // Every way into the browser (its button, the win screen's) announces it with this event.
    E::ReturnToCollectionEvent.Subscribe(this, &HeadersCreator::TilesShown);
}

void HeadersCreator::OnDisable() {
    using E = EventsManager;
    E::LevelPreloadEvent.Unsubscribe(this, &HeadersCreator::DisableCollectionsCanvas);
    E::LevelPreloadFromCollectionEvent.Unsubscribe(this, &HeadersCreator::DisableCollectionsCanvas);
    E::StoreCompletedImageEvent.Unsubscribe(this, &HeadersCreator::UpdateImageData);
    E::ReturnToCollectionEvent.Unsubscribe(this, &HeadersCreator::TilesShown);
}

void HeadersCreator::TilesShown(const std::string& /*imageID*/) {
    // The event can arrive while the layer is off, so the tiles follow the layer's real state and
    // are not simply switched on.
    SetTilesLive(IsOpen());
}

void HeadersCreator::UpdateImageData(const std::string& imageID, const std::string& categoryID) {
    engine::Debug::Log("{} COMPLETED-----", imageID);
    if (playerCollectionSO) {
        // The picture is marked before the count is read, so the statistics include it. With no
        // collection set, the event is only logged.
        playerCollectionSO->CompletedImage(imageID, categoryID);
        RunStats::picturesCompleted = playerCollectionSO->CompletedCount();
    }
}

} // namespace beadloom

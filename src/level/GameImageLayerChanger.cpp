/*
 * Switches a canvas between two sorting orders on hub events. Both handlers go through
 * SetSortOrder, which looks the canvas up on each call and keeps no state of its own.
 */
#include "level/GameImageLayerChanger.h"

#include "core/EventsManager.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"

namespace beadloom {

void GameImageLayerChanger::ResetLayer() {
    SetSortOrder(originalLayer);
}

void GameImageLayerChanger::ChangeLayer() {
    SetSortOrder(layerToChange);
}

void GameImageLayerChanger::SetSortOrder(int order) {
    if (auto* canvas = GetComponent<engine::Canvas>()) {
        canvas->sortOrder = order;
    }
}

void GameImageLayerChanger::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &GameImageLayerChanger::ResetLayer);
    EventsManager::LevelWonEvent.Subscribe(this, &GameImageLayerChanger::ChangeLayer);
}

// Removes the same two pairs that OnEnable adds, so a disabled component keeps its last sorting
// order.
void GameImageLayerChanger::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &GameImageLayerChanger::ResetLayer);
    EventsManager::LevelWonEvent.Unsubscribe(this, &GameImageLayerChanger::ChangeLayer);
}

} // namespace beadloom

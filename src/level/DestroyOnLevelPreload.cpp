/*
 * Ties one handler to two hub events for as long as the component is enabled, so the object goes
 * with whichever kind of level load comes first.
 */
#include "level/DestroyOnLevelPreload.h"

#include "core/EventsManager.h"

#include "engine/Scene.h"

namespace beadloom {

void DestroyOnLevelPreload::DestroyMe() {
    scene().Destroy(gameObject());
}

void DestroyOnLevelPreload::OnEnable() {
    EventsManager::LevelPreloadEvent.Subscribe(this, &DestroyOnLevelPreload::DestroyMe);
    EventsManager::LevelPreloadFromCollectionEvent.Subscribe(this, &DestroyOnLevelPreload::DestroyMe);
}

// Mirrors OnEnable pair by pair; a pair left out would stay registered for a disabled component.
void DestroyOnLevelPreload::OnDisable() {
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &DestroyOnLevelPreload::DestroyMe);
    EventsManager::LevelPreloadFromCollectionEvent.Unsubscribe(this, &DestroyOnLevelPreload::DestroyMe);
}

} // namespace beadloom

/*
 * Turns a win into a delayed LoadNextLevel, keeping the routine's handle so that later events can
 * cancel it.
 */
#include "scene/AutoAdvance.h"

#include "core/EventsManager.h"
#include "core/GameData.h"

namespace beadloom {

void AutoAdvance::OnEnable() {
    EventsManager::LevelWonEvent.Subscribe(this, &AutoAdvance::LevelWon);
    EventsManager::LevelPreloadEvent.Subscribe(this, &AutoAdvance::LevelPreload);
}

void AutoAdvance::OnDisable() {
    EventsManager::LevelWonEvent.Unsubscribe(this, &AutoAdvance::LevelWon);
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &AutoAdvance::LevelPreload);
}

void AutoAdvance::LevelWon() {
    // Comes before the replay check, so a replay's win also drops an earlier countdown.
    StopRoutine(_pending);
    if (GameData::levelLoadedFromImage) {
        return; // a replay's win returns to the collection (CollectionEntry)
    }
    _pending = Invoke([] { EventsManager::OnLoadNextLevel(); }, delaySeconds);
}

void AutoAdvance::LevelPreload() {
    // Otherwise a countdown still running would raise LoadNextLevel on top of the level now
    // loading.
    StopRoutine(_pending);
}

} // namespace beadloom

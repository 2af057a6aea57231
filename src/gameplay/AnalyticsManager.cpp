/*
 * Raises a win counter kept in the preferences at each LevelWonEvent and passes the new total to
 * the event tracker.
 */
#include "gameplay/AnalyticsManager.h"

#include "core/EventsManager.h"
#include "engine/PrefsStore.h"
#include "kit/EventTracker.h"

namespace beadloom {

void AnalyticsManager::OnEnable() {
    EventsManager::LevelWonEvent.Subscribe(this, &AnalyticsManager::LevelWon);
}

void AnalyticsManager::OnDisable() {
    EventsManager::LevelWonEvent.Unsubscribe(this, &AnalyticsManager::LevelWon);
}

void AnalyticsManager::LevelWon() {
    engine::PrefsStore& prefs = engine::PrefsStore::Main();
    // A stored count takes precedence over the field: 9 in the preferences gives 10, whatever
    // completedLevels held.
    const int n = prefs.HasKey(kCompletedLevelsKey) ? prefs.GetInt(kCompletedLevelsKey, completedLevels)
                                                    : completedLevels;
    completedLevels = n + 1;
    prefs.SetInt(kCompletedLevelsKey, completedLevels);
    Quillon::EventTracker::ClearStage(completedLevels, "Stage");
}

} // namespace beadloom

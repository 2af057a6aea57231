/*
 * Sends a tap's feedback events at once and leaves the level request to a delayed routine.
 */
#include "collection/LoadLevelImage.h"

#include "core/EventsManager.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"

namespace beadloom {

void LoadLevelImage::LoadLevel() {
    EventsManager::OnSendHaptic("Light");
    EventsManager::OnSendSound("colorSelect");
    StartRoutine(LoadAfterDelay());
}

engine::Routine LoadLevelImage::LoadAfterDelay() {
    co_await engine::Seconds{kDelaySeconds};
    // Taken after the wait, so the name the object has at that moment is sent.
    const std::string picture = gameObject().Name();
    EventsManager::OnLoadLevelFromCollections(picture);
}

} // namespace beadloom

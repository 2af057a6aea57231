/*
 * Opens and closes the collection browser and remembers whether a replayed picture has just been
 * won. LevelWon sets that flag, the claim's event then shows the browser, and Close uses the flag
 * up to move on to the next level. The events are followed only while the component is enabled.
 */
#include "scene/CollectionEntry.h"

#include "collection/DisplayImagesCompleted.h"
#include "collection/HeadersCreator.h"
#include "core/EventsManager.h"
#include "core/GameData.h"

namespace beadloom {

void CollectionEntry::OnEnable() {
    EventsManager::LevelWonEvent.Subscribe(this, &CollectionEntry::LevelWon);
    EventsManager::LevelPreloadEvent.Subscribe(this, &CollectionEntry::LevelPreload);
    EventsManager::ReturnToCollectionEvent.Subscribe(this, &CollectionEntry::ClaimReturned);
}

void CollectionEntry::OnDisable() {
    EventsManager::LevelWonEvent.Unsubscribe(this, &CollectionEntry::LevelWon);
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &CollectionEntry::LevelPreload);
    EventsManager::ReturnToCollectionEvent.Unsubscribe(this, &CollectionEntry::ClaimReturned);
}

void CollectionEntry::Open() {
    const HeadersCreator* b = browser.Get();
    if (b == nullptr || b->IsOpen()) {
        return;
    }
    ShowBrowser();
    // The flag keeps ClaimReturned from showing the browser a second time, and counting it twice,
    // while this event is being raised.
    _opening = true;
    EventsManager::OnReturnToCollection(GameData::currentImageToLoadLevelFrom);
    _opening = false;
}

void CollectionEntry::ShowBrowser() {
    HeadersCreator* b = browser.Get();
    if (b == nullptr) {
        return;
    }
    ++_opens;
    b->Open();
    if (DisplayImagesCompleted* p = percent.Get()) {
        p->SetText();
    }
}

void CollectionEntry::Close() {
    if (HeadersCreator* b = browser.Get()) {
        b->Close();
    }
    if (_replayWon) {
        // Cleared before the event goes out, so a second Close cannot load another level.
        _replayWon = false;
        EventsManager::OnLoadNextLevel();
    }
}

bool CollectionEntry::IsOpen() const {
    const HeadersCreator* b = browser.Get();
    return b != nullptr && b->IsOpen();
}

void CollectionEntry::LevelWon() {
    // A win in ordinary play leaves the flag alone, and Close then just hides the browser.
    if (GameData::levelLoadedFromImage) {
        _replayWon = true;
    }
}

void CollectionEntry::ClaimReturned(const std::string& /*imageName*/) {
    // Raised by the win screen's claim after a replay, which may have shown the browser's canvas
    // already (and by Open itself, which has shown it).
    if (_replayWon && !_opening) {
        ShowBrowser();
    }
}

void CollectionEntry::LevelPreload() {
    // A new level drops a pending return, so a later Close does not skip past it.
    _replayWon = false;
}

} // namespace beadloom

#include "scene/CollectionEntry.h"

#include "collection/DisplayImagesCompleted.h"
#include "collection/HeadersCreator.h"
#include "core/EventsManager.h"
#include "core/GameData.h"

namespace beadloom {

void CollectionEntry::OnEnable() {
    EventsManager::LevelWonEvent.Subscribe(this, &CollectionEntry::LevelWon);
    EventsManager::LevelPreloadEvent.Subscribe(this, &CollectionEntry::LevelPreload);
}

void CollectionEntry::OnDisable() {
    EventsManager::LevelWonEvent.Unsubscribe(this, &CollectionEntry::LevelWon);
    EventsManager::LevelPreloadEvent.Unsubscribe(this, &CollectionEntry::LevelPreload);
}

void CollectionEntry::Open() {
    HeadersCreator* b = browser.Get();
    if (b == nullptr || b->IsOpen()) {
        return;
    }
    ++_opens;
    b->Open();
    if (DisplayImagesCompleted* p = percent.Get()) {
        p->SetText();
    }
    EventsManager::OnReturnToCollection(GameData::currentImageToLoadLevelFrom);
}

void CollectionEntry::Close() {
    if (HeadersCreator* b = browser.Get()) {
        b->Close();
    }
    if (_replayWon) {
        _replayWon = false;
        EventsManager::OnLoadNextLevel();
    }
}

bool CollectionEntry::IsOpen() const {
    const HeadersCreator* b = browser.Get();
    return b != nullptr && b->IsOpen();
}

void CollectionEntry::LevelWon() {
    if (!GameData::levelLoadedFromImage) {
        return;
    }
    _replayWon = true;
    StopRoutine(_pending);
    if (openAfterReplayWin) {
        _pending = Invoke([this] { Open(); }, returnDelay);
    }
}

void CollectionEntry::LevelPreload() {
    StopRoutine(_pending);
    _replayWon = false;
}

} // namespace beadloom

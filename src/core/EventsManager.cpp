#include "core/EventsManager.h"

namespace beadloom {

void EventsManager::ResetAllForTests() {
    LevelPreloadEvent.Clear();
    LevelPreloadFromCollectionEvent.Clear();
    LevelLoadedEvent.Clear();
    LevelStartEvent.Clear();
    LevelPostLoadEvent.Clear();
    LevelProgressEvent.Clear();
    SetPixelsRemainEvent.Clear();
    ColorSelectedEvent.Clear();
    ColorDeselectedEvent.Clear();
    SelectFromPixelAreaEvent.Clear();
    SpawnParticleEvent.Clear();
    PixelPaintEvent.Clear();
    PixelPaintedEvent.Clear();
    ColorCompletedEvent.Clear();
    StoreCompletedImageEvent.Clear();
    LevelWonEvent.Clear();
    WinAnimationFinishedEvent.Clear();
    LoadNextLevelEvent.Clear();
    LevelRestartEvent.Clear();
    LoadLevelFromCollectionsEvent.Clear();
    ReturnToEndlessEvent.Clear();
    ReturnToCollectionEvent.Clear();
    DevelopmentLoadLevelEvent.Clear();
    SendSoundEvent.Clear();
    SendHapticEvent.Clear();
    EnableSoundEvent.Clear();
    EnableHapticsEvent.Clear();
    StoreIntPrefsEvent.Clear();
    StoreStringPrefsEvent.Clear();
    CoinCollectedEvent.Clear();
    OnChangeBeadMesh.Clear();
}

} // namespace beadloom

#pragma once

#include "core/PlayerData.h"
#include "engine/Color.h"
#include "engine/Delegate.h"
#include "engine/HandlerList.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <string>

namespace beadloom {

class PelletMove;

// The hub's events, in the order of a level's life: one line each,
//     X(Name, RaiseName, (parameters), (arguments), before)
// giving the callback type `EventsManager::Name` (its parameters are the payload), the handler
// list `NameEvent` and the raise `RaiseName(parameters)`, which runs `before` and then the handlers.
// Adding an event is one line here; the types, lists, raises and ResetAllForTests follow from it.
#define BEADLOOM_HUB_EVENTS(X)                                                                               \
    X(LevelPreload, OnLevelPreload, (), (), )                                                                \
    X(LevelPreloadFromCollection, OnLevelPreloadFromCollection, (), (), )                                    \
    X(LevelLoaded, OnLevelLoaded, (), (), )                                                                  \
    X(LevelStart, OnLevelStart, (), (), )                                                                    \
    /* Every level load ends here: the complete LevelStart raise, then the LevelPostLoad handlers. */        \
    X(LevelPostLoad, OnLevelPostLoad, (), (), OnLevelStart();)                                               \
    /* 0..1 */                                                                                               \
    X(LevelProgress, OnLevelProgress, (float progress), (progress), )                                        \
    X(SetPixelsRemain, OnSetPixelsRemain, (const engine::Color& color), (color), )                           \
    X(ColorSelected, OnColorSelected, (const engine::Color& currentColor), (currentColor), )                 \
    X(ColorDeselected, OnColorDeselected, (), (), )                                                          \
    X(SelectFromPixelArea, OnSelectFromPixelArea, (const engine::Color& color), (color), )                   \
    X(SpawnParticle, OnSpawnParticle,                                                                        \
      (const std::string& particlePoolName, const glm::vec3& worldPosition, const engine::Color& color),     \
      (particlePoolName, worldPosition, color), )                                                            \
    /* The bead that just left the tube. */                                                                  \
    X(PixelPaint, OnPixelPaint, (PelletMove & pelletMovingToPixel), (pelletMovingToPixel), )                 \
    /* Pixels of the selected colour still waiting for a bead. */                                            \
    X(PixelPainted, OnPixelPainted, (int pixelsRemain), (pixelsRemain), )                                    \
    X(ColorCompleted, OnColorCompleted, (const engine::Color& colorCompleted), (colorCompleted), )           \
    /* Picture id and its category id. */                                                                    \
    X(StoreCompletedImage, OnStoreCompletedImage,                                                            \
      (const std::string& imageName, const std::string& category), (imageName, category), )                  \
    X(LevelWon, OnLevelWon, (), (), )                                                                        \
    X(WinAnimationFinished, OnWinAnimationFinished, (), (), )                                                \
    X(LoadNextLevel, OnLoadNextLevel, (), (), )                                                              \
    X(LevelRestart, OnLevelRestart, (), (), )                                                                \
    X(LoadLevelFromCollections, OnLoadLevelFromCollections, (const std::string& imageName), (imageName), )   \
    X(ReturnToEndless, OnReturnToEndless, (), (), )                                                          \
    X(ReturnToCollection, OnReturnToCollection, (const std::string& imageNameCompleted),                     \
      (imageNameCompleted), )                                                                                \
    /* Offset added to the level number. */                                                                  \
    X(DevelopmentLoadLevel, OnDevelopmentLoadLevel, (int index), (index), )                                  \
    X(SendSound, OnSendSound, (const std::string& clipName), (clipName), )                                   \
    /* "Light" or "Medium". */                                                                               \
    X(SendHaptic, OnSendHaptic, (const std::string& hapticName), (hapticName), )                             \
    X(EnableSound, OnEnableSound, (bool soundEnabled), (soundEnabled), )                                     \
    X(EnableHaptics, OnEnableHaptics, (bool hapticsEnabled), (hapticsEnabled), )                             \
    /* The one raise whose name keeps the list's suffix. */                                                  \
    X(StoreIntPrefs, OnStoreIntPrefsEvent, (PlayerData::PLAYERDATA playerData, int valueToStore),            \
      (playerData, valueToStore), )                                                                          \
    X(StoreStringPrefs, OnStoreStringPrefs,                                                                  \
      (PlayerData::PLAYERDATA playerData, const std::string& valueToStore), (playerData, valueToStore), )    \
    X(CoinCollected, OnCoinCollected, (), (), )

// The game's event hub. Components meet here instead of holding references to one another.
//
// For each event X of BEADLOOM_HUB_EVENTS there is a callback type `EventsManager::X`, a handler
// list `XEvent` and a raise `OnX(payload)`. A component subscribes on enable and unsubscribes
// exactly the same handlers on disable:
//
//     void OnEnable() override { EventsManager::LevelWonEvent.Subscribe(this, &Foo::LevelWon); }
//     void OnDisable() override { EventsManager::LevelWonEvent.Unsubscribe(this, &Foo::LevelWon); }
//
// Handlers run synchronously inside the raise, in subscription order. Every list starts empty and
// lives for the whole run. The lists are engine::HandlerList: subscribing is safe from any thread.
class EventsManager {
public:
    EventsManager() = delete;

#define BEADLOOM_HUB_CALLBACK(Name, RaiseName, Params, Args, Before)                                         \
    using Name = engine::Delegate<void Params>;
    BEADLOOM_HUB_EVENTS(BEADLOOM_HUB_CALLBACK)
#undef BEADLOOM_HUB_CALLBACK

#define BEADLOOM_HUB_LIST(Name, RaiseName, Params, Args, Before)                                             \
    static constinit inline engine::HandlerList<Name> Name##Event;
    BEADLOOM_HUB_EVENTS(BEADLOOM_HUB_LIST)
#undef BEADLOOM_HUB_LIST

#define BEADLOOM_HUB_RAISE(Name, RaiseName, Params, Args, Before)                                            \
    static void RaiseName Params {                                                                           \
        Before Name##Event.Raise Args;                                                                       \
    }
    BEADLOOM_HUB_EVENTS(BEADLOOM_HUB_RAISE)
#undef BEADLOOM_HUB_RAISE

    // Not an event: the plain callback list of bead-shape changes (a bead shape name), raised only
    // by GameData::SetNewBeadMesh and subscribed to directly.
    using ChangeBeadMesh = engine::Delegate<void(const std::string& beadMesh)>;
    static constinit inline engine::HandlerList<ChangeBeadMesh> OnChangeBeadMesh;

    // Empties every list, OnChangeBeadMesh included, so each test starts from a fresh hub.
    static void ResetAllForTests();
    // Handlers over all lists, OnChangeBeadMesh included (0 after ResetAllForTests).
    static std::size_t HandlerCount();
};

} // namespace beadloom

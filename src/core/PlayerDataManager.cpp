/*
 * Gives typed access to the player items in the preferences store, each under the key that
 * PlayerData supplies. Reads are direct calls to the two Return methods, while writes arrive as
 * events that the registered instance hears while it is enabled. The two option handlers turn
 * their flag into an int and go through StoreInt. Each path accepts a fixed set of items and logs
 * a request for another one. Awake has to run before OnEnable, which compares this instance with
 * the one Awake registered.
 */
#include "core/PlayerDataManager.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Debug.h"
#include "engine/PrefsStore.h"
#include "engine/Scene.h"

namespace beadloom {

using Item = PlayerData::PLAYERDATA;

// The test against `this` lets the registered instance wake again without destroying itself.
// Returning before the assignment keeps the first instance registered.
void PlayerDataManager::Awake() {
    if (PlayerDataManager* existing = _singleton.Get(); existing != nullptr && existing != this) {
        engine::Debug::LogError(
            "Found two instances of Singleton Player Data Manager. Destroying Player Data Manager in {}",
            gameObject().Name());
        scene().Destroy(*this);
        return;
    }
    _singleton = this;
}

void PlayerDataManager::OnEnable() {
    if (_singleton.Get() != this) {
        return; // a duplicate on its way out listens to nothing
    }
    // With a duplicate subscribed as well, each of these events would be written to the store
    // twice.
    EventsManager::EnableHapticsEvent.Subscribe(this, &PlayerDataManager::StoreHapticsOption);
    EventsManager::EnableSoundEvent.Subscribe(this, &PlayerDataManager::StoreSoundOption);
    EventsManager::StoreIntPrefsEvent.Subscribe(this, &PlayerDataManager::StoreInt);
    EventsManager::StoreStringPrefsEvent.Subscribe(this, &PlayerDataManager::StoreString);
}

// The pairs must mirror OnEnable, or a disabled manager would go on storing values.
void PlayerDataManager::OnDisable() {
    EventsManager::EnableHapticsEvent.Unsubscribe(this, &PlayerDataManager::StoreHapticsOption);
    EventsManager::EnableSoundEvent.Unsubscribe(this, &PlayerDataManager::StoreSoundOption);
    EventsManager::StoreIntPrefsEvent.Unsubscribe(this, &PlayerDataManager::StoreInt);
    EventsManager::StoreStringPrefsEvent.Unsubscribe(this, &PlayerDataManager::StoreString);
}

int PlayerDataManager::ReturnInt(Item dataType) const {
    engine::PrefsStore& store = engine::PrefsStore::Main();
    switch (dataType) {
    case Item::Level: {
        int v = store.GetInt(PlayerData::Key(Item::Level), PlayerData::DefaultInt(Item::Level));
        // "Level" may hold numberOfLevels + 1 after the last level was won: that reads as 1.
        if (v == GameData::numberOfLevels + 1) {
            v = 1;
        }
        // Zero and negative values read as the last level: with 50 levels, a stored 51 gives 1 and
        // a stored 0 gives 50.
        if (v <= 0) {
            v = GameData::numberOfLevels;
        }
        return v;
    }
    case Item::SoundConfig:
    case Item::HapticsConfig:
    case Item::Continue:
    case Item::Coins: return store.GetInt(PlayerData::Key(dataType), PlayerData::DefaultInt(dataType));
    default:
        engine::Debug::Log("Player Data {} is not handled in PlayerDataManager", PlayerData::Name(dataType));
        return -1;
    }
}

// A missing version and an unsupported item both come back as an empty string; only the log line
// tells them apart.
std::string PlayerDataManager::ReturnString(Item dataType) const {
    if (dataType == Item::Version) {
        return engine::PrefsStore::Main().GetString(PlayerData::Key(Item::Version), "");
    }
    engine::Debug::Log("Player Data {} is not handled in PlayerDataManager", PlayerData::Name(dataType));
    return {};
}

// Values are written as given, with no range check; the level is corrected when ReturnInt reads
// it, not here.
void PlayerDataManager::StoreInt(Item playerData, int intToStore) {
    switch (playerData) {
    case Item::Level:
    case Item::SoundConfig:
    case Item::HapticsConfig:
    case Item::Continue:
    case Item::Coins: engine::PrefsStore::Main().SetInt(PlayerData::Key(playerData), intToStore); return;
    default:
        engine::Debug::Log("Player Data {} with value {} is not handled in PlayerDataManager",
                           PlayerData::Name(playerData), intToStore);
    }
}

void PlayerDataManager::StoreString(Item playerData, const std::string& stringToStore) {
    if (playerData == Item::Version) {
        engine::PrefsStore::Main().SetString(PlayerData::Key(Item::Version), stringToStore);
        return;
    }
    engine::Debug::Log("Player Data {} with value {} is not handled in PlayerDataManager",
                       PlayerData::Name(playerData), stringToStore);
}

void PlayerDataManager::StoreHapticsOption(bool enable) {
    StoreInt(Item::HapticsConfig, enable ? 1 : 0);
}

void PlayerDataManager::StoreSoundOption(bool enable) {
    StoreInt(Item::SoundConfig, enable ? 1 : 0);
}

} // namespace beadloom

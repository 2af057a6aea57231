#pragma once

#include "core/PlayerData.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

namespace beadloom {

// Typed access to the player-data items in the preferences store, and the store's writer for
// the level reached, the coin balance and the two options when the event hub asks.
//
// Every read goes to the store (no cache) and every write is synchronous and durable at the
// moment of the call (engine::PrefsStore: one transaction per change, synchronous=FULL). A
// failed write is logged by the store and the value stays in memory for the rest of the run.
//
// One instance serves the game: the first one to wake registers as Singleton; a later one logs
// an error and removes itself (its object stays).
class PlayerDataManager : public engine::Component {
public:
    // The registered instance, or nullptr before the first one wakes (or after it is destroyed).
    static PlayerDataManager* Singleton() { return _singleton.Get(); }

    int ReturnInt(PlayerData::PLAYERDATA dataType) const;
    std::string ReturnString(PlayerData::PLAYERDATA dataType) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void StoreInt(PlayerData::PLAYERDATA playerData, int intToStore);
    void StoreString(PlayerData::PLAYERDATA playerData, const std::string& stringToStore);
    void StoreHapticsOption(bool enable);
    void StoreSoundOption(bool enable);

    static inline engine::Handle<PlayerDataManager> _singleton;
};

} // namespace beadloom

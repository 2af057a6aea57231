/*
 * Reads strings and integers from the engine's main preferences store, testing HasKey first so
 * that an absent key gives the caller's default without a typed read.
 */
#include "kit/local/PrefsSharedPreferences.h"

#include "engine/PrefsStore.h"

namespace Quillon {

std::string PrefsSharedPreferences::GetString(std::string_view key, std::string_view def) const {
    engine::PrefsStore& store = engine::PrefsStore::Main();
    return store.HasKey(key) ? store.GetString(key, def) : std::string(def);
}

int PrefsSharedPreferences::GetInt(std::string_view key, int def) const {
    engine::PrefsStore& store = engine::PrefsStore::Main();
    return store.HasKey(key) ? store.GetInt(key, def) : def;
}

} // namespace Quillon

#pragma once

#include "kit/SharedPreferences.h"

namespace Quillon {

// The platform's shared preferences on this platform: the game's own preferences store, where a
// consent tool keeps its keys too.
class PrefsSharedPreferences final : public SharedPreferences {
public:
    std::string GetString(std::string_view key, std::string_view def) const override;
    int GetInt(std::string_view key, int def) const override;
};

} // namespace Quillon

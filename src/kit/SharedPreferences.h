#pragma once

#include <string>
#include <string_view>

namespace Quillon {

// The platform's default shared preferences, read by key.
class SharedPreferences {
public:
    virtual ~SharedPreferences() = default;

    virtual std::string GetString(std::string_view key, std::string_view def) const = 0;
    virtual int GetInt(std::string_view key, int def) const = 0;
};

} // namespace Quillon

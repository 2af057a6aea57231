#pragma once

#include <optional>
#include <string_view>

namespace Quillon {

// Threshold of the kit's logger: a line is written when the threshold is at least its level.
enum class LogLevel { None = 0, Error = 1, Warning = 2, Info = 3, Debug = 4 };

// "None", "Error", "Warning", "Info", "Debug".
std::string_view LogLevelName(LogLevel level);
// The level of one of those names; nothing for any other text.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

} // namespace Quillon

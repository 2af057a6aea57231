/*
 * Holds the slow half of the logger: converting level names, the first load of the threshold, and
 * writing a line. The inline calls in the header check the threshold before they reach Write, so
 * Write itself filters nothing. Level names are compared exactly, so parsing accepts just what
 * LogLevelName produces.
 */
#include "kit/TidewellLogger.h"

#include "engine/Debug.h"
#include "kit/TidewellSettings.h"

#include <string>

namespace Quillon {

std::string_view LogLevelName(LogLevel level) {
    switch (level) {
    case LogLevel::None: return "None";
    case LogLevel::Error: return "Error";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Info: return "Info";
    case LogLevel::Debug: return "Debug";
    }
    // Reached only by a value outside the enum, for example one made by a cast.
    return "None";
}

std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    for (const LogLevel level :
         {LogLevel::None, LogLevel::Error, LogLevel::Warning, LogLevel::Info, LogLevel::Debug}) {
        if (LogLevelName(level) == name) {
            return level;
        }
    }
    return std::nullopt;
}

int TidewellLogger::LoadThreshold() {
    // Loading the settings publishes their threshold (or the default's when none could be had).
    const LogLevel level = TidewellSettings::GetLogLevel();
    const int threshold = _threshold.load(std::memory_order_relaxed);
    // The copy can still be -1 if the settings were reset in between; the level just read is used
    // then.
    return threshold < 0 ? static_cast<int>(level) : threshold;
}

void TidewellLogger::Write(LogLevel level, std::string_view text) {
    std::string line;
    // The 8 covers the longest level tag, 7 characters as in "[ERROR]", and the space.
    line.reserve(TIDEWELL_TAG.size() + 8 + text.size());
    line.append(TIDEWELL_TAG);
    switch (level) {
    case LogLevel::Error: line.append(ERROR_TAG); break;
    case LogLevel::Warning: line.append(WARN_TAG); break;
    case LogLevel::Info: line.append(INFO_TAG); break;
    default: line.append(DEBUG_TAG); break;
    }
    line.push_back(' ');
    line.append(text);
    if (level == LogLevel::Error) {
        engine::Debug::LogError(std::string_view(line));
    } else if (level == LogLevel::Warning) {
        engine::Debug::LogWarning(std::string_view(line));
    } else {
        engine::Debug::Log(std::string_view(line));
    }
}

} // namespace Quillon

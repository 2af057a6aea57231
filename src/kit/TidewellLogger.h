#pragma once

#include "kit/LogLevel.h"

#include <fmt/format.h>

#include <atomic>
#include <exception>
#include <string_view>

namespace Quillon {

// The kit's leveled logger. Each line is "[TIDEWELL]" + the level's tag + " " + the text, written
// only when the threshold of the loaded settings (TidewellSettings::GetLogLevel) is at least the
// level: errors to the error log, warnings to the warning log, info and debug lines as plain lines.
//
// The threshold is kept in an atomic copy, so a call below it costs one relaxed load and a
// compare; the formatting overloads format nothing then. Until the settings are first loaded the
// copy is unknown and the first call loads them. Safe from any thread.
class TidewellLogger {
public:
    static constexpr std::string_view TIDEWELL_TAG = "[TIDEWELL]";
    static constexpr std::string_view ERROR_TAG = "[ERROR]";
    static constexpr std::string_view WARN_TAG = "[WARN]";
    static constexpr std::string_view INFO_TAG = "[INFO]";
    static constexpr std::string_view DEBUG_TAG = "[DEBUG]";

    static void Error(std::string_view text) {
        if (Enabled(LogLevel::Error)) {
            Write(LogLevel::Error, text);
        }
    }
    static void Error(const std::exception& exception) {
        if (Enabled(LogLevel::Error)) {
            Write(LogLevel::Error, exception.what());
        }
    }
    static void Warn(std::string_view text) {
        if (Enabled(LogLevel::Warning)) {
            Write(LogLevel::Warning, text);
        }
    }
    static void Info(std::string_view text) {
        if (Enabled(LogLevel::Info)) {
            Write(LogLevel::Info, text);
        }
    }
    static void Debug(std::string_view text) {
        if (Enabled(LogLevel::Debug)) {
            Write(LogLevel::Debug, text);
        }
    }

    // Formatting forms: the text is only formatted when the line is written.
    template <typename... Args> static void Error(fmt::format_string<Args...> f, Args&&... args) {
        if (Enabled(LogLevel::Error)) {
            Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
        }
    }
    template <typename... Args> static void Warn(fmt::format_string<Args...> f, Args&&... args) {
        if (Enabled(LogLevel::Warning)) {
            Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
        }
    }
    template <typename... Args> static void Info(fmt::format_string<Args...> f, Args&&... args) {
        if (Enabled(LogLevel::Info)) {
            Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
        }
    }
    template <typename... Args> static void Debug(fmt::format_string<Args...> f, Args&&... args) {
        if (Enabled(LogLevel::Debug)) {
            Write(LogLevel::Debug, fmt::format(f, std::forward<Args>(args)...));
        }
    }

    static bool Enabled(LogLevel level) {
        int threshold = _threshold.load(std::memory_order_relaxed);
        if (threshold < 0) {
            threshold = LoadThreshold();
        }
        return threshold >= static_cast<int>(level);
    }

    // Set by TidewellSettings whenever the loaded threshold changes; -1 means "not loaded yet".
    static void SetThreshold(int threshold) { _threshold.store(threshold, std::memory_order_relaxed); }

private:
    static int LoadThreshold();
    static void Write(LogLevel level, std::string_view text);

    static inline std::atomic<int> _threshold{-1};
};

} // namespace Quillon

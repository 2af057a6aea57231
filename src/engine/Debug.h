#pragma once

#include <fmt/format.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
    LogLevel level;
    std::string message;
};

// The game's log. Plain, warning and error lines go to spdlog (stderr); counters feed the
// runner's report. Thread-safe: spdlog serialises the sinks, the counters are atomic.
class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    template <typename... Args> static void Log(fmt::format_string<Args...> f, Args&&... args) {
        Log(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    template <typename... Args> static void LogWarning(fmt::format_string<Args...> f, Args&&... args) {
        LogWarning(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }
    template <typename... Args> static void LogError(fmt::format_string<Args...> f, Args&&... args) {
        LogError(std::string_view(fmt::format(f, std::forward<Args>(args)...)));
    }

    // Counts since start (or since ResetCounters) for the runner's report.
    static long WarningCount();
    static long ErrorCount();
    static void ResetCounters();

    // Silences the console output (the counters and captures still see every line).
    static void SetQuiet(bool quiet);
};

// Records every log line written while it lives (RAII). Captures nest; each sees every line.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogRecord> Records() const;
    std::vector<std::string> Messages(LogLevel level) const;
    // True when some line of the given level contains the text.
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear();

    // Called by the log for every line; not for game code.
    void Append(LogLevel level, std::string_view message);

private:
    mutable std::mutex _mutex;
    std::vector<LogRecord> _records;
};

} // namespace engine

/*
 * Sends each log line through one function, Write, which counts warnings and errors, hands the
 * line to the live captures and then prints it unless quiet is set. A LogCapture adds itself to a
 * global list when constructed and leaves it when destroyed, storing its own copies of the lines
 * in between. Locks are taken in one order, the list's mutex before a capture's own.
 */
#include "engine/Debug.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace engine {
namespace {

std::atomic<long> g_warnings{0};
std::atomic<long> g_errors{0};
std::atomic<bool> g_quiet{false};

// Guards the list below, whose pointers are not owned. They stay valid because a capture removes
// itself under this mutex before its records are destroyed.
std::mutex g_captureMutex;
std::vector<LogCapture*> g_captures;

// Built on first use, so logging also works during static initialisation. The info level lets all
// three LogLevel values through.
spdlog::logger& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("beadloom", sink);
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        l->set_level(spdlog::level::info);
        return l;
    }();
    return *logger;
}

void Write(LogLevel level, std::string_view message) {
    if (level == LogLevel::Warning) {
        ++g_warnings;
    } else if (level == LogLevel::Error) {
        ++g_errors;
    }
    {
        // Held across the whole loop so that no capture can be destroyed while Append runs on it.
        // Append must therefore not log, or it would lock this mutex again.
        std::lock_guard lock(g_captureMutex);
        for (LogCapture* c : g_captures) {
            c->Append(level, message);
        }
    }
    if (g_quiet.load(std::memory_order_relaxed)) {
        return;
    }
    switch (level) {
    // The message is passed as an argument, not as the format, so braces in it print as they are.
    case LogLevel::Info: Logger().info("{}", message); break;
    case LogLevel::Warning: Logger().warn("{}", message); break;
    case LogLevel::Error: Logger().error("{}", message); break;
    }
}

} // namespace

void Debug::Log(std::string_view message) {
    Write(LogLevel::Info, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogLevel::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogLevel::Error, message);
}
long Debug::WarningCount() {
    return g_warnings.load();
}
long Debug::ErrorCount() {
    return g_errors.load();
}
void Debug::ResetCounters() {
    g_warnings = 0;
    g_errors = 0;
}
void Debug::SetQuiet(bool quiet) {
    g_quiet = quiet;
}

LogCapture::LogCapture() {
    std::lock_guard lock(g_captureMutex);
    g_captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(g_captureMutex);
    g_captures.erase(std::remove(g_captures.begin(), g_captures.end(), this), g_captures.end());
}

void LogCapture::Append(LogLevel level, std::string_view message) {
    std::lock_guard lock(_mutex);
    _records.push_back({level, std::string(message)});
}

// Returns a copy, so the caller can walk it while other threads keep logging.
std::vector<LogRecord> LogCapture::Records() const {
    std::lock_guard lock(_mutex);
    return _records;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> out;
    for (const auto& r : _records) {
        if (r.level == level) {
            out.push_back(r.message);
        }
    }
    return out;
}

// An empty text matches any record of the level, so the result then tells whether one exists.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_records.begin(), _records.end(), [&](const LogRecord& r) {
        return r.level == level && r.message.find(text) != std::string::npos;
    });
}

size_t LogCapture::Count(LogLevel level) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_records.begin(), _records.end(),
                                             [&](const LogRecord& r) { return r.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _records.clear();
}

} // namespace engine

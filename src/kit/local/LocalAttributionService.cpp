/*
 * Keeps attribution calls as JSON lines in a local file. SendEvent and ReportAdRevenue both end in
 * Append, which builds its line first and then, under the mutex, checks the size, rotates the file
 * if needed and writes. Append does not wait for Initialize, so an event sent earlier is recorded
 * too.
 */
#include "kit/local/LocalAttributionService.h"

#include "engine/DataFolder.h"
#include "engine/Debug.h"
#include "kit/TidewellLogger.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>

namespace Quillon {

namespace {

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    // The remainder keeps only the part within the second: 12045 ms leaves 45, printed as .045.
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    // gmtime_r fills a local struct. gmtime may share one buffer between threads, and Append calls
    // this before it takes the lock.
    gmtime_r(&t, &tm);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
    return text;
}

} // namespace

std::filesystem::path LocalAttributionService::File() {
    return engine::DataFolder::File(kFileName);
}

void LocalAttributionService::Initialize(const std::string& apiKey, const std::string& secret) {
    std::lock_guard lock(_mutex);
    _initialized = true;
    TidewellLogger::Debug("Local attribution service: initialized (API key {}, secret {})",
                          apiKey.empty() ? "missing" : "set", secret.empty() ? "missing" : "set");
}

void LocalAttributionService::RegisterAppForAdNetworkAttribution() {
    TidewellLogger::Debug("Local attribution service: registered for ad-network attribution");
}

void LocalAttributionService::SendEvent(const std::string& name) {
    Append(name, {});
}

void LocalAttributionService::ReportAdRevenue(const AdInfo& info) {
    Append("ad_revenue", {{"network", info.networkName},
                          {"ad_unit_id", info.adUnitId},
                          {"revenue", fmt::format("{}", info.revenue)},
                          {"currency", "USD"}});
}

void LocalAttributionService::Append(const std::string& name,
                                     const std::map<std::string, std::string>& fields) {
    nlohmann::json line;
    line["time"] = UtcNow();
    line["name"] = name;
    line["fields"] = fields;
    const std::string text = line.dump() + "\n";

    // One lock covers the size check, the rename and the write, so two threads cannot both rotate
    // or mix their lines.
    std::lock_guard lock(_mutex);
    const std::filesystem::path file = File();
    if (file.empty()) {
        engine::Debug::LogWarning("Local attribution service: no data folder; \"{}\" is not recorded", name);
        return;
    }
    std::error_code ec;
    const uintmax_t size = std::filesystem::exists(file, ec) ? std::filesystem::file_size(file, ec) : 0;
    // An empty file is not rotated, so a line longer than the cap is still written. With a cap of
    // 262144 and a file of 262000 bytes, a 144-byte line fits exactly and a 145-byte line rotates.
    // On error file_size returns a huge value, hence the test of ec.
    if (!ec && size > 0 && size + text.size() > _maxBytes) {
        std::filesystem::path rotated = file;
        rotated += ".1";
        std::filesystem::rename(file, rotated, ec);
        // A failed rename only warns, and the line is still appended to the old file.
        if (ec) {
            engine::Debug::LogWarning("Local attribution service: cannot rotate {}: {}", file.string(),
                                      ec.message());
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::app);
    out << text;
    // The stream buffers, so a write error may appear only at the flush. A failed open is caught
    // by the same test.
    out.flush();
    if (!out) {
        engine::Debug::LogWarning("Local attribution service: cannot write \"{}\" to {}", name,
                                  file.string());
    }
}

} // namespace Quillon

#pragma once

#include "kit/AttributionSdk.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>

namespace Quillon {

// The attribution SDK of this platform: every named event and every ad-revenue record is appended
// as one JSON line {"time", "name", "fields"} to "attribution.jsonl" in the data folder. When the
// file would pass `maxBytes` it is moved to "attribution.jsonl.1" (replacing the previous one) and
// a new file begun, so the two never hold more than twice the cap. A write that fails logs a
// warning and is dropped. The API key and secret are only checked for presence, never written.
// Thread-safe.
class LocalAttributionService final : public AttributionSdk {
public:
    static constexpr const char* kFileName = "attribution.jsonl";
    static constexpr uintmax_t kDefaultMaxBytes = 256 * 1024;

    explicit LocalAttributionService(uintmax_t maxBytes = kDefaultMaxBytes) : _maxBytes(maxBytes) {}

    void Initialize(const std::string& apiKey, const std::string& secret) override;
    void RegisterAppForAdNetworkAttribution() override;
    void SendEvent(const std::string& name) override;
    void ReportAdRevenue(const AdInfo& info) override;

    // The file written to (in the data folder at the time of the call).
    static std::filesystem::path File();

private:
    void Append(const std::string& name, const std::map<std::string, std::string>& fields);

    uintmax_t _maxBytes;
    std::mutex _mutex;
    bool _initialized = false;
};

} // namespace Quillon

#pragma once

// Fuzz inputs for the kit's settings document. Any bytes are read without crashing or throwing;
// a document that does not parse (or is not an object) leaves the defaults exactly; what is
// accepted is in range (delays, the ad creation order, the log level).

#include "engine/Debug.h"
#include "kit/TidewellSettings.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace fuzzing {

inline void RequireKit(bool condition) {
    if (!condition) {
        std::abort();
    }
}

inline bool SameAsDefaults(const Quillon::TidewellSettings& s) {
    const Quillon::TidewellSettings d;
    return s.initializeOnLaunch == d.initializeOnLaunch && s.initializationDelay == d.initializationDelay &&
           s.logLevel == d.logLevel && s.isTestMode == d.isTestMode && s.gameId == d.gameId &&
           s.companyLogo == d.companyLogo && s.gameSceneName == d.gameSceneName && s.sdkKey == d.sdkKey &&
           s.attributionApiKey == d.attributionApiKey && s.attributionSecret == d.attributionSecret &&
           s.adSettings.initializeOnLoad == d.adSettings.initializeOnLoad &&
           s.adSettings.adInitializationOrder == d.adSettings.adInitializationOrder &&
           s.adSettings.adInitializationDelay == d.adSettings.adInitializationDelay &&
           s.adSettings.AOS_RV_AdUnitID == d.adSettings.AOS_RV_AdUnitID &&
           s.adSettings.preBidAppId == d.adSettings.preBidAppId &&
           s.adSettings.preBidRewardedSlotId == d.adSettings.preBidRewardedSlotId;
}

inline void RunKitSettings(const uint8_t* data, size_t size) {
    engine::Debug::SetQuiet(true);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Quillon::TidewellSettings s = Quillon::TidewellSettings::Parse(text, "fuzz");
    const nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        RequireKit(SameAsDefaults(s)); // a refused document changes nothing
    }
    const auto delayOk = [](float seconds) {
        return std::isfinite(seconds) && seconds >= 0.0f && seconds <= 3600.0f;
    };
    RequireKit(delayOk(s.initializationDelay) && delayOk(s.adSettings.adInitializationDelay));
    RequireKit(Quillon::IsValidAdInitializationOrder(static_cast<int>(s.adSettings.adInitializationOrder)));
    const int level = static_cast<int>(s.logLevel);
    RequireKit(level >= 0 && level <= static_cast<int>(Quillon::LogLevel::Debug));
    engine::Debug::SetQuiet(false);
}

} // namespace fuzzing

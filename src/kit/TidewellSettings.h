#pragma once

#include "kit/AdSettings.h"
#include "kit/LogLevel.h"

#include <memory>
#include <string>
#include <string_view>

namespace Quillon {

// The kit's settings: one resource of this type among the game's resources, a JSON document whose
// "type" is "TidewellSettings" (shipped as Settings/TidewellSettings). Fields and defaults:
// initializeOnLaunch true, initializationDelay 2.0 s, logLevel Warning, isTestMode false, the
// ad settings, and the build's keys (sdkKey, attributionApiKey, attributionSecret).
//
// A document that does not parse is reported with its file and line and gives the defaults. A
// value of the wrong type or range is an error naming the field and keeps the default; a key in
// the wrong format is an error naming the field and is used as it is. Main thread, except
// GetLogLevel which any thread may call.
class TidewellSettings {
public:
    static constexpr std::string_view kResourceName = "TidewellSettings";

    bool initializeOnLaunch = true;
    float initializationDelay = 2.0f; // seconds after the first scene load
    LogLevel logLevel = LogLevel::Warning;
    bool isTestMode = false;
    AdSettings adSettings;
    std::string gameId;
    std::string companyLogo;   // a sprite name; not used by the kit
    std::string gameSceneName; // not used by the kit
    // The build's keys: the mediation SDK key (86 letters, digits, '-', '_'), the attribution
    // API key (18 lower-case letters, digits, '_') and its secret (32 hex digits).
    std::string sdkKey;
    std::string attributionApiKey;
    std::string attributionSecret;

    // The one loaded settings resource, or null when there is none or more than one (the error
    // says so). Loaded and cached at the first call.
    static TidewellSettings* Instance();
    // The loaded settings' ad part, or null with Instance.
    static AdSettings* GetAdSettings();
    // The loaded threshold (the default, Warning, when there are no settings).
    static LogLevel GetLogLevel();
    static void SetLogLevel(LogLevel level);

    // Reads one document; `file` names it in messages. Never fails: problems are logged.
    static TidewellSettings Parse(std::string_view text, const std::string& file);

    // Forgets the cached resource (tests, and a changed resource root).
    static void ResetForTests();
};

} // namespace Quillon

#pragma once

#include "engine/Delegate.h"
#include "engine/HandlerList.h"
#include "engine/Routine.h"
#include "kit/AttributionSdk.h"
#include "kit/LogLevel.h"

#include <atomic>
#include <memory>
#include <string>

namespace engine {
class Scene;
class SceneManager;
} // namespace engine

namespace Quillon {

enum class InitializationStatus { NotInitialized = 0, Initializing = 1, Initialized = 2 };

// The kit's start-up. After the first scene load (the hook InstallAutomaticStart subscribes) it
// waits the settings' initializationDelay and starts the mediation SDK; when that reports it is
// initialized it starts the social and the attribution SDK, and then, on the main thread, forwards
// ad revenue to attribution, becomes Initialized, logs its banner, raises OnTidewellInitialized and
// sets up the ad manager.
//
// Without settings (none or several resources) the kit does not start: no SDK runs and no video
// is ever ready. A mediation SDK that never reports leaves the status Initializing; one warning
// says so after kNoSdkWarningSeconds.
class Tidewell {
public:
    static constexpr const char* Version = "3.1.1";
    static constexpr double kNoSdkWarningSeconds = 30.0;
    using ReadyCallback = engine::Delegate<void()>;

    static InitializationStatus initializationStatus() { return _status.load(); }
    static bool isInitialized() { return _status.load() == InitializationStatus::Initialized; }

    // Raised once when start-up has finished, then emptied. Subscribing is safe from any thread.
    static inline engine::HandlerList<ReadyCallback> OnTidewellInitialized;

    // Manual start, for builds that turn initializeOnLaunch off.
    static void Initialize();

    // Subscribes the automatic start to the first scene load of `manager` (once).
    static void InstallAutomaticStart(engine::SceneManager& manager);
    // The automatic start hook itself: resets the status and, with initializeOnLaunch, queues the
    // delayed start on the dispatcher (created in `scene`).
    static void AutomaticStart(engine::Scene& scene);

    // The attribution SDK of the current start (null before it). Thread-safe.
    static std::shared_ptr<AttributionSdk> Attribution();

    // Installs an attribution SDK as a start would (tests of the callers).
    static void SetAttributionForTests(std::shared_ptr<AttributionSdk> attribution);

    // The start-up banner for a threshold and test mode.
    static std::string Banner(LogLevel level, bool testMode);

    static void ResetForTests();

private:
    static engine::Routine DelayedStart(float seconds);
    static void InitializeImpl();
    static void OnSdkInitialized();
    static void StartSocial();
    static void StartAttribution();
    static void FinishOnMainThread();
    static void InitializeAdsManager();
    static void ForwardRevenue(const std::string& adUnitId, const AdInfo& info);

    static inline std::atomic<InitializationStatus> _status{InitializationStatus::NotInitialized};
};

} // namespace Quillon

/*
 * Keeps the single rewarded ad and runs its set-up. Initialize records the request and starts the
 * set-up routine at once if the mediation SDK is already up; if not, PrepareManager starts it
 * later, and only when a request was recorded. The routine creates the rewarded object, waits the
 * configured delay and then calls the OnInitialized subscribers. Until that object exists, the
 * ready and show calls log the configured unit id and answer false.
 */
#include "kit/AdsManager.h"

#include "kit/KitServices.h"
#include "kit/MainThreadDispatcher.h"
#include "kit/TidewellLogger.h"
#include "kit/TidewellSettings.h"

#include <exception>

namespace Quillon {

// Empty when there are no ad settings, so the log lines that use it work before the settings are
// there.
std::string AdsManager::ConfiguredAdUnitId() {
    const AdSettings* ads = TidewellSettings::GetAdSettings();
    return ads != nullptr ? ads->AOS_RV_AdUnitID : std::string();
}

bool AdsManager::IsRewardedReady() {
    if (!_rewarded) {
        TidewellLogger::Info(
            "IsRewardedReady is called but rewarded ad is not created or has been destroyed - AD "
            "UNIT ID: {}",
            ConfiguredAdUnitId());
        return false;
    }
    return _rewarded->IsReady();
}

bool AdsManager::ShowRewarded(const std::function<void()>& rewardCallback) {
    if (!_rewarded) {
        TidewellLogger::Info(
            "ShowRewarded is called but rewarded ad is not created or has been destroyed! - AD "
            "UNIT ID: {}",
            ConfiguredAdUnitId());
        return false;
    }
    if (!rewardCallback) {
        TidewellLogger::Warn("Rewarding callback is not set properly!");
        return false;
    }
    // The reward is handed over before Show, so it is already in place when the video runs.
    _rewarded->SetReward(rewardCallback);
    return _rewarded->Show();
}

void AdsManager::Initialize(AdType activeAdTypes) {
    // The flag is set even when the SDK is not up yet, so a second call is refused during the wait
    // too and its ad types are ignored.
    if (_isInitializeRequested) {
        TidewellLogger::Warn("AdsManager is already initializing or initialized!");
        return;
    }
    _isInitializeRequested = true;
    _activeAdTypes = activeAdTypes;
    if (!KitServices::Mediation()->IsInitialized()) {
        TidewellLogger::Info("AdsManager will be initialized once the ad mediation SDK is initialized");
        return;
    }
    TidewellLogger::Info("Initializing AdsManager..");
    MainThreadDispatcher::StartKitRoutine(InitializeAdTypes());
}

// Without an earlier Initialize this only logs; a later Initialize then starts the routine itself,
// as the SDK is up by that time.
void AdsManager::PrepareManager() {
    TidewellLogger::Info("Preparing Ads Manager");
    if (_isInitializeRequested) {
        MainThreadDispatcher::StartKitRoutine(InitializeAdTypes());
    }
}

// All bits of the type must be set: with All, 7 & 4 is 4 and Rewarded is active. None is active
// under any mask, since 0 equals 0.
bool AdsManager::IsAdTypeActive(AdType type) {
    return (_activeAdTypes & type) == type;
}

engine::Routine AdsManager::InitializeAdTypes() {
    float delay = 0.0f;
    try {
        const TidewellSettings* settings = TidewellSettings::Instance();
        if (settings == nullptr) {
            TidewellLogger::Info(
                "Ads Manager is not prepared. It will continue initialization after settings are loaded.");
            co_return;
        }
        const AdSettings& ads = settings->adSettings;
        if (!ads.preBidAppId.empty()) {
            if (const auto preBid = KitServices::PreBid()) {
                preBid->Initialize(ads.preBidAppId);
                preBid->SetMediationNetwork();
                preBid->SetUseGeolocation(true);
            } else {
                TidewellLogger::Warn("A pre-bid application id is set but this build has no pre-bid SDK");
            }
        }
        // Keeps only the rewarded bit: All (7) becomes 4, while a mask without that bit becomes 0
        // and CreateRewarded then skips creation.
        _activeAdTypes = _activeAdTypes & AdType::Rewarded;
        // A negative place means no rewarded ad is created. Other values index kLabels, so they
        // must stay within 0 to 2.
        const int place = RewardedPlace(ads.adInitializationOrder);
        if (place >= 0 && CreateRewarded()) {
            static constexpr const char* kLabels[3] = {
                "First Ad type: ", "Second Ad Type: ", "Third Ad Type: "};
            TidewellLogger::Info("{}CreateRewarded", kLabels[place]);
            // Only a newly created ad brings a delay; otherwise the subscribers are called without
            // waiting.
            delay = ads.adInitializationDelay;
        }
    } catch (const std::exception& e) {
        // An exception ends the routine before the notice, so OnInitialized keeps its subscribers.
        TidewellLogger::Error(e);
        co_return;
    }
    if (delay > 0.0f) {
        co_await engine::Seconds{delay};
    }
    // The list is copied and emptied before the calls, so a handler that subscribes again is not
    // called in this pass.
    const auto handlers = OnInitialized.Handlers();
    OnInitialized.Clear();
    for (const Callback& handler : handlers) {
        handler();
    }
}

bool AdsManager::CreateRewarded() {
    if (_rewarded) {
        TidewellLogger::Warn("Rewarded is already initialized!");
        return false;
    }
    const AdSettings* ads = TidewellSettings::GetAdSettings();
    if (IsAdTypeActive(AdType::Rewarded) && ads != nullptr && !ads->AOS_RV_AdUnitID.empty()) {
        const auto sdk = KitServices::Mediation();
        _rewarded = std::make_unique<Rewarded>(sdk, ads->AOS_RV_AdUnitID, ads->preBidAppId,
                                               ads->preBidRewardedSlotId);
        // After the rewarded object's own handler: the retry count is reset before the notice.
        sdk->OnRewardedAdLoadedEvent.Subscribe(MediationSdk::AdCallback(&AdsManager::ForwardLoaded));
        // Remembered so that ResetForTests unsubscribes from this same SDK, even if KitServices
        // has been given another one since.
        _forwardingSdk = sdk;
        return true;
    }
    TidewellLogger::Info("Skipping rewarded initialization");
    return false;
}

void AdsManager::ForwardLoaded(const std::string& /*adUnitId*/, const AdInfo& /*info*/) {
    OnRewardedAdLoaded.Raise();
}

void AdsManager::ResetForTests() {
    if (_forwardingSdk) {
        _forwardingSdk->OnRewardedAdLoadedEvent.Unsubscribe(
            MediationSdk::AdCallback(&AdsManager::ForwardLoaded));
        _forwardingSdk.reset();
    }
    _rewarded.reset();
    _isInitializeRequested = false;
    _activeAdTypes = AdType::All;
    OnInitialized.Clear();
    OnRewardedAdLoaded.Clear();
    Rewarded::OnBeforeShow.Clear();
    Rewarded::OnAfterShow.Clear();
}

} // namespace Quillon

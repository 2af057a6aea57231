#pragma once

#include "engine/Delegate.h"
#include "engine/HandlerList.h"

#include <string>

namespace Quillon {

// What an ad network reports about one ad.
struct AdInfo {
    std::string adUnitId;
    std::string networkName;
    double revenue = 0.0;
};

struct AdErrorInfo {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

// The ad mediation SDK the kit drives, by the operations it uses. A build installs one through
// KitServices (the local ad network on this platform). The callback lists are the SDK's notices:
// the kit subscribes to them; the SDK raises them, the ad notices on the main thread, once per
// occurrence, the initialized notice on any thread.
class MediationSdk {
public:
    using AdCallback = engine::Delegate<void(const std::string& adUnitId, const AdInfo& info)>;
    using AdErrorCallback = engine::Delegate<void(const std::string& adUnitId, const AdErrorInfo& error)>;
    using DisplayFailedCallback =
        engine::Delegate<void(const std::string& adUnitId, const AdErrorInfo& error, const AdInfo& info)>;
    using RewardCallback =
        engine::Delegate<void(const std::string& adUnitId, const AdReward& reward, const AdInfo& info)>;
    using InitializedCallback = engine::Delegate<void()>;

    virtual ~MediationSdk() = default;

    virtual bool IsInitialized() const = 0;
    virtual void SetSdkKey(const std::string& key) = 0;
    // Starts initialization; OnSdkInitializedEvent follows, maybe on another thread.
    virtual void InitializeSdk() = 0;

    virtual void SetHasUserConsent(bool consent) = 0;
    virtual void SetDoNotSell(bool doNotSell) = 0;
    virtual void SetIsAgeRestrictedUser(bool restricted) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId) = 0;
    virtual void SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                  const std::string& value) = 0;

    engine::HandlerList<InitializedCallback> OnSdkInitializedEvent;
    engine::HandlerList<AdCallback> OnRewardedAdLoadedEvent;
    engine::HandlerList<AdErrorCallback> OnRewardedAdLoadFailedEvent;
    engine::HandlerList<DisplayFailedCallback> OnRewardedAdDisplayFailedEvent;
    engine::HandlerList<AdCallback> OnRewardedAdDisplayedEvent;
    engine::HandlerList<AdCallback> OnRewardedAdHiddenEvent;
    engine::HandlerList<RewardCallback> OnRewardedAdReceivedRewardEvent;
    engine::HandlerList<AdCallback> OnRewardedAdRevenuePaidEvent;
};

} // namespace Quillon

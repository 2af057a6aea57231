#pragma once

#include "engine/Delegate.h"
#include "engine/HandlerList.h"
#include "engine/Routine.h"
#include "kit/AdType.h"
#include "kit/MediationSdk.h"
#include "kit/Rewarded.h"

#include <functional>
#include <memory>
#include <string>

namespace Quillon {

// The kit's rewarded video service: ask whether a video is ready, show one, be called back when
// the player earned the reward. The kit's start-up sets it up (PrepareManager, Initialize); it
// then creates the one rewarded ad object, which keeps itself loaded.
//
// The callback lists may be subscribed to from any thread; everything else is main thread.
class AdsManager {
public:
    using Callback = engine::Delegate<void()>;

    // Raised once when ad set-up has finished, then emptied (later subscribers are never called).
    static inline engine::HandlerList<Callback> OnInitialized;
    // Raised every time a rewarded ad has finished loading.
    static inline engine::HandlerList<Callback> OnRewardedAdLoaded;
    // Right before a video is shown / when it closes or fails to display.
    static engine::HandlerList<Callback>& OnBeforeRewarded() { return Rewarded::OnBeforeShow; }
    static engine::HandlerList<Callback>& OnAfterRewarded() { return Rewarded::OnAfterShow; }

    static bool IsRewardedReady();
    // Shows a video when one is ready (true); `rewardCallback` runs once the player earned it.
    // False, and nothing shown, before set-up, with an empty callback, or when no video is loaded
    // (a load is then asked for).
    static bool ShowRewarded(const std::function<void()>& rewardCallback);

    static void Initialize(AdType activeAdTypes);
    static void PrepareManager();
    static bool IsAdTypeActive(AdType type);
    static bool CreateRewarded();

    static bool IsInitializeRequested() { return _isInitializeRequested; }
    static Rewarded* RewardedAd() { return _rewarded.get(); }

    // Disposes the rewarded object and forgets every state and subscriber.
    static void ResetForTests();

private:
    static engine::Routine InitializeAdTypes();
    static void ForwardLoaded(const std::string& adUnitId, const AdInfo& info);
    static std::string ConfiguredAdUnitId();

    static inline bool _isInitializeRequested = false;
    static inline AdType _activeAdTypes = AdType::All;
    static inline std::unique_ptr<Rewarded> _rewarded;
    static inline std::shared_ptr<MediationSdk> _forwardingSdk; // where ForwardLoaded is subscribed
};

} // namespace Quillon

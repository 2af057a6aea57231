#pragma once

#include "engine/Delegate.h"
#include "engine/HandlerList.h"
#include "kit/FullscreenAdType.h"
#include "kit/MediationSdk.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace Quillon {

// The rewarded video of one ad unit: loads itself at construction, reloads after every showing
// (or display failure) and retries failed loads. Main thread.
//
// The pending reward callback is set by SetReward (ShowRewarded) and runs at most once per shown
// video: it is bound to the showing it started, and a reward notice runs it only for that showing
// (a second notice, or a late one after a new ShowRewarded, runs nothing).
class Rewarded final : public FullscreenAdType {
public:
    using Callback = engine::Delegate<void()>;
    // Shared by every rewarded object: right before a video is shown / when it closes or fails.
    static inline engine::HandlerList<Callback> OnBeforeShow;
    static inline engine::HandlerList<Callback> OnAfterShow;

    Rewarded(std::shared_ptr<MediationSdk> sdk, std::string adUnitId, std::string preBidAppId = {},
             std::string preBidSlotId = {});
    ~Rewarded() override;

    bool IsReady() override;
    bool Show() override;
    void Dispose() override;

    void LoadRewardedAd();
    void SetReward(std::function<void()> onRewarded);
    const std::string& AdUnitId() const { return _adUnitId; }

private:
    void OnLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnLoadFailed(const std::string& adUnitId, const AdErrorInfo& error);
    void OnDisplayFailed(const std::string& adUnitId, const AdErrorInfo& error, const AdInfo& info);
    void OnDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnHidden(const std::string& adUnitId, const AdInfo& info);
    void OnRewardReceived(const std::string& adUnitId, const AdReward& reward, const AdInfo& info);
    void PreBidLoad(const std::string& slotId);

    std::shared_ptr<MediationSdk> _sdk;
    std::string _adUnitId;
    std::function<void()> _onRewarded;
    uint64_t _rewardShowing = 0; // the showing _onRewarded belongs to (0: none yet)
    uint64_t _lastShowing = 0;   // showings asked of the SDK so far
    uint64_t _lastRewarded = 0;  // the last showing whose reward notice was handled
    bool _subscribed = false;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true); // for the pre-bid callback
};

} // namespace Quillon

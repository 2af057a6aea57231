/*
 * Keeps one rewarded ad unit loaded and pays out its reward callback. The SDK's events arrive for
 * every ad unit, so the handlers that act first compare the id with their own. Loading starts in
 * the constructor, directly or after a pre-bid, and starts again when a video closes or fails to
 * display. Three counters tie a reward to its video: Show numbers the showing and binds the
 * callback to it, and the reward notice compares those numbers. Dispose undoes the subscriptions
 * and cuts off callbacks still on their way.
 */
#include "kit/Rewarded.h"

#include "kit/AdStats.h"
#include "kit/KitServices.h"
#include "kit/TidewellLogger.h"

namespace Quillon {

Rewarded::Rewarded(std::shared_ptr<MediationSdk> sdk, std::string adUnitId, std::string preBidAppId,
                   std::string preBidSlotId)
    : _sdk(std::move(sdk)), _adUnitId(std::move(adUnitId)) {
    TidewellLogger::Info("Createing Rewarded Ad");
    _sdk->OnRewardedAdLoadedEvent.Subscribe(this, &Rewarded::OnLoaded);
    _sdk->OnRewardedAdLoadFailedEvent.Subscribe(this, &Rewarded::OnLoadFailed);
    _sdk->OnRewardedAdDisplayFailedEvent.Subscribe(this, &Rewarded::OnDisplayFailed);
    _sdk->OnRewardedAdDisplayedEvent.Subscribe(this, &Rewarded::OnDisplayed);
    _sdk->OnRewardedAdHiddenEvent.Subscribe(this, &Rewarded::OnHidden);
    _sdk->OnRewardedAdReceivedRewardEvent.Subscribe(this, &Rewarded::OnRewardReceived);
    _subscribed = true;
    // The pre-bid needs both ids and an installed service; otherwise the ad loads at once without
    // a bid.
    if (!preBidAppId.empty() && !preBidSlotId.empty() && KitServices::PreBid()) {
        PreBidLoad(preBidSlotId);
    } else {
        LoadRewardedAd();
    }
}

Rewarded::~Rewarded() {
    Dispose();
}

void Rewarded::PreBidLoad(const std::string& slotId) {
    const auto preBid = KitServices::PreBid();
    // The bid may arrive after this object is gone. The callback holds only a weak reference to
    // _alive and checks it before it touches `this`.
    std::weak_ptr<bool> alive = _alive;
    preBid->LoadVideoBid(slotId, 320, 480, [this, alive, preBid](bool succeeded, const std::string& payload) {
        if (alive.expired()) {
            return;
        }
        // Set before the load so that the request can carry it. A failed bid is passed on under
        // the error key, and the ad is loaded in both cases.
        _sdk->SetRewardedAdLocalExtraParameter(
            _adUnitId, succeeded ? preBid->ResponseKey() : preBid->ErrorKey(), payload);
        LoadRewardedAd();
    });
}

bool Rewarded::IsReady() {
    return _sdk->IsRewardedAdReady(_adUnitId);
}

void Rewarded::LoadRewardedAd() {
    if (!IsReady()) {
        _sdk->LoadRewardedAd(_adUnitId);
    }
}

void Rewarded::SetReward(std::function<void()> onRewarded) {
    _onRewarded = std::move(onRewarded);
    _rewardShowing = 0; // bound to a showing once Show gets one
}

bool Rewarded::Show() {
    if (IsReady()) {
        OnBeforeShow.Raise();
        TidewellLogger::Info("Show Rewarded");
        // Numbered and bound before the SDK is called, so a notice raised from inside
        // ShowRewardedAd already finds the new showing.
        ++_lastShowing;
        if (_onRewarded) {
            _rewardShowing = _lastShowing;
        }
        ++AdStats::shown;
        _sdk->ShowRewardedAd(_adUnitId);
        return true;
    }
    TidewellLogger::Info("Rewarded ad is not loaded yet");
    LoadRewardedAd();
    return false;
}

void Rewarded::Dispose() {
    // Makes a second call harmless, such as the destructor's after an explicit Dispose.
    if (!_subscribed) {
        return;
    }
    TidewellLogger::Info("Disposing Rewarded Ad");
    _sdk->OnRewardedAdLoadedEvent.Unsubscribe(this, &Rewarded::OnLoaded);
    _sdk->OnRewardedAdLoadFailedEvent.Unsubscribe(this, &Rewarded::OnLoadFailed);
    _sdk->OnRewardedAdDisplayFailedEvent.Unsubscribe(this, &Rewarded::OnDisplayFailed);
    _sdk->OnRewardedAdDisplayedEvent.Unsubscribe(this, &Rewarded::OnDisplayed);
    _sdk->OnRewardedAdHiddenEvent.Unsubscribe(this, &Rewarded::OnHidden);
    _sdk->OnRewardedAdReceivedRewardEvent.Unsubscribe(this, &Rewarded::OnRewardReceived);
    _subscribed = false;
    CancelRetry();
    // Expires the weak reference held by a pending pre-bid callback, which then returns without
    // using this object.
    _alive.reset();
}

void Rewarded::OnLoaded(const std::string& adUnitId, const AdInfo& /*info*/) {
    if (adUnitId == _adUnitId) {
        ResetRetries();
    }
}

void Rewarded::OnLoadFailed(const std::string& adUnitId, const AdErrorInfo& /*error*/) {
    if (adUnitId == _adUnitId) {
        ++AdStats::loadFailures;
        ScheduleRetry([this]() { LoadRewardedAd(); });
    }
}

void Rewarded::OnDisplayFailed(const std::string& adUnitId, const AdErrorInfo& /*error*/,
                               const AdInfo& /*info*/) {
    if (adUnitId == _adUnitId) {
        OnAfterShow.Raise();
        LoadRewardedAd();
    }
}

void Rewarded::OnDisplayed(const std::string& /*adUnitId*/, const AdInfo& /*info*/) {}

void Rewarded::OnHidden(const std::string& adUnitId, const AdInfo& /*info*/) {
    if (adUnitId == _adUnitId) {
        OnAfterShow.Raise();
        LoadRewardedAd();
    }
}

void Rewarded::OnRewardReceived(const std::string& adUnitId, const AdReward& /*reward*/,
                                const AdInfo& /*info*/) {
    // Example: the first Show makes _lastShowing 1, its notice sets _lastRewarded to 1, and a
    // second notice stops here. Before any showing both are 0, so a stray notice stops here too.
    if (adUnitId != _adUnitId || _lastRewarded == _lastShowing) {
        return; // not ours, or this showing's reward was handled already
    }
    _lastRewarded = _lastShowing;
    // A callback set after showing 1 began has _rewardShowing 0, so the notice of showing 1 leaves
    // it pending for the next Show.
    if (_onRewarded && _rewardShowing == _lastShowing) {
        // Taken out first: the callback may show the next video.
        const std::function<void()> callback = std::move(_onRewarded);
        _onRewarded = nullptr;
        _rewardShowing = 0;
        ++AdStats::rewards;
        callback();
    }
}

} // namespace Quillon

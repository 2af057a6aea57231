/*
 * Plays the part of a rewarded-ad network in-process: a unit id moves from the loading set to the
 * loaded set and then to the single showing slot, with an event raised at each outcome. Loads
 * finish through a delayed main-thread call, and shows go through the current
 * RewardedVideoPresenter, whose callback ends in Closed. Only initialization runs on a worker
 * thread. The ad sets and the showing slot have no lock, so keep their use on the main thread.
 */
#include "kit/local/LocalAdNetwork.h"

#include "kit/MainThreadDispatcher.h"
#include "kit/TidewellLogger.h"
#include "kit/local/RewardedVideoPresenter.h"

#include <chrono>

namespace Quillon {

LocalAdNetwork::LocalAdNetwork(Options options) : _options(options), _random(options.seed) {}

LocalAdNetwork::~LocalAdNetwork() {
    JoinWorkers();
}

void LocalAdNetwork::JoinWorkers() {
    // The thread is swapped out under the lock and joined after the lock is released, so the mutex
    // is not held during the wait. A repeated call finds a thread that is not joinable and returns
    // at once.
    std::thread worker;
    {
        std::lock_guard lock(_workerMutex);
        worker.swap(_worker);
    }
    if (worker.joinable()) {
        worker.join();
    }
}

void LocalAdNetwork::SetSdkKey(const std::string& key) {
    _sdkKey = key;
}

void LocalAdNetwork::InitializeSdk() {
    // A repeat call after initialization raises the event synchronously on the caller's thread,
    // while the first notice comes from the worker.
    if (_initialized.load()) {
        OnSdkInitializedEvent.Raise();
        return;
    }
    // Assigning to a std::thread that is still joinable terminates the program, so an earlier
    // worker is waited for first.
    JoinWorkers();
    std::lock_guard lock(_workerMutex);
    const int delay = _options.initDelayMilliseconds;
    _worker = std::thread([this, delay]() {
        if (delay > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
        // Set before the event, so a listener that asks IsInitialized already gets true.
        _initialized = true;
        TidewellLogger::Debug("Local ad network: initialized");
        OnSdkInitializedEvent.Raise();
    });
}

void LocalAdNetwork::SetHasUserConsent(bool consent) {
    _hasUserConsent = consent;
    TidewellLogger::Debug("Local ad network: has user consent {}", consent);
}
void LocalAdNetwork::SetDoNotSell(bool doNotSell) {
    _doNotSell = doNotSell;
    TidewellLogger::Debug("Local ad network: do not sell {}", doNotSell);
}
void LocalAdNetwork::SetIsAgeRestrictedUser(bool restricted) {
    _ageRestricted = restricted;
    TidewellLogger::Debug("Local ad network: age-restricted user {}", restricted);
}

AdInfo LocalAdNetwork::InfoFor(const std::string& adUnitId) const {
    return AdInfo{adUnitId, kNetworkName, 0.0};
}

void LocalAdNetwork::LoadRewardedAd(const std::string& adUnitId) {
    if (_loading.count(adUnitId) != 0 || _loaded.count(adUnitId) != 0) {
        return; // one load at a time; a loaded ad stays until shown
    }
    _loading.insert(adUnitId);
    // The timer can outlive this object. The weak pointer expires with _alive, and the callback
    // then leaves `this` alone.
    std::weak_ptr<bool> alive = _alive;
    const engine::RoutineHandle timer = MainThreadDispatcher::Invoke(
        [this, alive, adUnitId]() {
            if (!alive.expired()) {
                FinishLoad(adUnitId);
            }
        },
        _options.loadLatencySeconds);
    // An id left in _loading would make later loads of this unit return at the guard above.
    if (!timer) {
        _loading.erase(adUnitId); // no main-thread host: the load cannot finish
    }
}

void LocalAdNetwork::FinishLoad(const std::string& adUnitId) {
    // Leaving _loading before the events lets a load-failed listener start a new load. The
    // comparison is strict: at fillRate 0.5 a draw of 0.3 loads and a draw of 0.5 does not.
    _loading.erase(adUnitId);
    if (static_cast<double>(_random.NextValue()) < _options.fillRate) {
        _loaded.insert(adUnitId);
        OnRewardedAdLoadedEvent.Raise(adUnitId, InfoFor(adUnitId));
    } else {
        OnRewardedAdLoadFailedEvent.Raise(adUnitId, AdErrorInfo{kNoFillCode, "No fill"});
    }
}

bool LocalAdNetwork::IsRewardedAdReady(const std::string& adUnitId) const {
    return _loaded.count(adUnitId) != 0 && _showing.empty();
}

void LocalAdNetwork::ShowRewardedAd(const std::string& adUnitId) {
    RewardedVideoPresenter* presenter = RewardedVideoPresenter::Current();
    if (!IsRewardedAdReady(adUnitId)) {
        OnRewardedAdDisplayFailedEvent.Raise(adUnitId, AdErrorInfo{kCannotShowCode, "No ad is ready to show"},
                                             InfoFor(adUnitId));
        return;
    }
    std::weak_ptr<bool> alive = _alive;
    if (presenter == nullptr || !presenter->Present([this, alive, adUnitId](bool watched) {
            if (!alive.expired()) {
                Closed(adUnitId, watched);
            }
        })) {
        // A refused show leaves the id in _loaded, so the same ad can be tried again without a new
        // load.
        OnRewardedAdDisplayFailedEvent.Raise(
            adUnitId, AdErrorInfo{kCannotShowCode, "The video overlay cannot be shown"}, InfoFor(adUnitId));
        return;
    }
    // Erased before the displayed event, so a listener may already load this unit's next ad while
    // the video plays.
    _loaded.erase(adUnitId);
    _showing = adUnitId;
    OnRewardedAdDisplayedEvent.Raise(adUnitId, InfoFor(adUnitId));
    OnRewardedAdRevenuePaidEvent.Raise(adUnitId, InfoFor(adUnitId));
}

void LocalAdNetwork::Closed(const std::string& adUnitId, bool watchedToTheEnd) {
    // Cleared before the events, because a filled slot makes IsRewardedAdReady false for all
    // units, including other loaded ones.
    _showing.clear();
    if (watchedToTheEnd) {
        OnRewardedAdReceivedRewardEvent.Raise(adUnitId, AdReward{"reward", 1}, InfoFor(adUnitId));
    }
    OnRewardedAdHiddenEvent.Raise(adUnitId, InfoFor(adUnitId));
}

void LocalAdNetwork::SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                                      const std::string& value) {
    TidewellLogger::Debug("Local ad network: {} extra parameter {} = {}", adUnitId, key, value);
}

} // namespace Quillon

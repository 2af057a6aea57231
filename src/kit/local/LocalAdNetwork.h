#pragma once

#include "engine/Random.h"
#include "kit/MediationSdk.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace Quillon {

// The ad network of this platform: a stand-in for a mediation SDK with the same operations.
//
// InitializeSdk reports "initialized" from a worker thread after `initDelayMilliseconds` of real
// time, as a real SDK does. A load finishes after `loadLatencySeconds` of game time: loaded with
// probability `fillRate` (drawn from its own generator, seeded), load-failed otherwise. Showing
// needs a loaded ad and the video overlay (RewardedVideoPresenter); without the overlay the show
// fails with display-failed. A video watched to the end and closed gives reward-received, then
// hidden; one closed early gives hidden only. Each showing pays revenue 0 from network "local".
// Every ad notice is raised on the main thread, once per occurrence. The worker is joined by
// JoinWorkers and at destruction.
class LocalAdNetwork final : public MediationSdk {
public:
    static constexpr const char* kNetworkName = "local";
    static constexpr int kNoFillCode = 204;
    static constexpr int kCannotShowCode = -23;

    struct Options {
        double fillRate = 1.0;           // chance a load succeeds, 0..1
        double loadLatencySeconds = 1.0; // game time from load to its outcome
        int initDelayMilliseconds = 150; // real time before "initialized"
        uint64_t seed = 1;
    };

    LocalAdNetwork() : LocalAdNetwork(Options{}) {}
    explicit LocalAdNetwork(Options options);
    ~LocalAdNetwork() override;

    bool IsInitialized() const override { return _initialized.load(); }
    void SetSdkKey(const std::string& key) override;
    void InitializeSdk() override;
    void SetHasUserConsent(bool consent) override;
    void SetDoNotSell(bool doNotSell) override;
    void SetIsAgeRestrictedUser(bool restricted) override;

    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId) override;
    void SetRewardedAdLocalExtraParameter(const std::string& adUnitId, const std::string& key,
                                          const std::string& value) override;

    // Waits for the initialization worker (tests; the destructor does it too).
    void JoinWorkers();
    const Options& GetOptions() const { return _options; }
    bool HasUserConsent() const { return _hasUserConsent; }
    bool DoNotSell() const { return _doNotSell; }

private:
    void FinishLoad(const std::string& adUnitId);
    void Closed(const std::string& adUnitId, bool watchedToTheEnd);
    AdInfo InfoFor(const std::string& adUnitId) const;

    Options _options;
    engine::Random _random;
    std::atomic<bool> _initialized{false};
    std::mutex _workerMutex;
    std::thread _worker;
    std::string _sdkKey;
    bool _hasUserConsent = true;
    bool _doNotSell = false;
    bool _ageRestricted = false;
    std::set<std::string> _loading; // main thread from here on
    std::set<std::string> _loaded;
    std::string _showing; // the unit whose video is on screen ("" when none)
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace Quillon

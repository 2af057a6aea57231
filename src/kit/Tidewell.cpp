/*
 * Brings the kit up in stages, with _status guarding against a second start. The automatic and the
 * manual start meet in InitializeImpl, which subscribes to the mediation SDK and starts it. The
 * SDK's report may come on another thread: the social and attribution SDKs are started right
 * there, and the rest is queued for the main thread. That last stage sets the status before it
 * calls the ready handlers, and leaves the ad manager to a further queued call. The attribution
 * SDK is shared between threads, so it is read and replaced under a mutex.
 */
#include "kit/Tidewell.h"

#include "engine/Debug.h"
#include "engine/Routine.h"
#include "engine/SceneManager.h"
#include "kit/AdsManager.h"
#include "kit/EventTracker.h"
#include "kit/KitServices.h"
#include "kit/MainThreadDispatcher.h"
#include "kit/TidewellLogger.h"
#include "kit/TidewellSettings.h"

#include <exception>
#include <memory>
#include <mutex>

namespace Quillon {

namespace {

std::mutex gAttributionMutex;
std::shared_ptr<AttributionSdk> gAttribution;
// The SDK whose notices the kit is subscribed to (kept so a reset can unsubscribe).
std::shared_ptr<MediationSdk> gSubscribedSdk;
// Handle of the pending "no answer" warning; empty when none is scheduled, and cancelled once
// start-up finishes.
engine::RoutineHandle gNoSdkWarning;

} // namespace

void Tidewell::InstallAutomaticStart(engine::SceneManager& manager) {
    // The hook removes itself after the first load; the id lives in shared ownership so the hook
    // can find it.
    auto id = std::make_shared<engine::SceneManager::HookId>(0);
    engine::SceneManager* m = &manager;
    *id = manager.SubscribeSceneLoaded([id, m](engine::Scene& scene) {
        m->UnsubscribeSceneLoaded(*id);
        AutomaticStart(scene);
    });
}

// The dispatcher is created first because the delayed start is queued on it. The event tracker is
// set up before the settings are checked, so that happens even in a run where the kit does not
// start.
void Tidewell::AutomaticStart(engine::Scene& scene) {
    _status = InitializationStatus::NotInitialized;
    MainThreadDispatcher::Instance(scene);
    EventTracker::Initialize(); // waits for OnTidewellInitialized
    const TidewellSettings* settings = TidewellSettings::Instance();
    if (settings == nullptr) {
        engine::Debug::LogWarning(
            "Tidewell does not start without its settings: no rewarded videos in this run");
        return;
    }
    if (settings->initializeOnLaunch) {
        MainThreadDispatcher::Enqueue(DelayedStart(settings->initializationDelay));
    }
}

engine::Routine Tidewell::DelayedStart(float seconds) {
    co_await engine::Seconds{seconds};
    InitializeImpl(); // the automatic start, not the manual Initialize
}

// Refused while initializeOnLaunch is on, since the automatic start already covers that case, and
// refused without settings. This is why DelayedStart calls InitializeImpl directly.
void Tidewell::Initialize() {
    const TidewellSettings* settings = TidewellSettings::Instance();
    if (settings != nullptr && settings->initializeOnLaunch) {
        TidewellLogger::Warn("initializeOnLaunch is true. Please do not call Initialize() manually.");
        return;
    }
    if (settings == nullptr) {
        engine::Debug::LogWarning(
            "Tidewell does not start without its settings: no rewarded videos in this run");
        return;
    }
    InitializeImpl();
}

void Tidewell::InitializeImpl() {
    // Lets only a start from NotInitialized through; a repeated call during or after start-up ends
    // with a warning and changes nothing.
    if (_status.load() != InitializationStatus::NotInitialized) {
        TidewellLogger::Warn("Tidewell is already initialized or initializing!");
        return;
    }
    _status = InitializationStatus::Initializing;
    const TidewellSettings* settings = TidewellSettings::Instance();
    TidewellLogger::Info("Initializing the ad mediation SDK");
    const auto sdk = KitServices::Mediation();
    // The service may give another SDK than at the last start; the old one must no longer trigger
    // this start-up.
    if (gSubscribedSdk && gSubscribedSdk != sdk) {
        gSubscribedSdk->OnSdkInitializedEvent.Unsubscribe(ReadyCallback(&Tidewell::OnSdkInitialized));
    }
    // Removing before adding leaves one subscription when the same SDK is started again; two would
    // run the later stages twice.
    sdk->OnSdkInitializedEvent.Unsubscribe(ReadyCallback(&Tidewell::OnSdkInitialized));
    sdk->OnSdkInitializedEvent.Subscribe(ReadyCallback(&Tidewell::OnSdkInitialized));
    gSubscribedSdk = sdk;
    sdk->SetSdkKey(settings != nullptr ? settings->sdkKey : std::string());
    // Checked on game time: an SDK that never answers is worth one line, not a stall.
    MainThreadDispatcher::Cancel(gNoSdkWarning);
    gNoSdkWarning = MainThreadDispatcher::Invoke(
        []() {
            // The timer has fired, so its handle is dropped and a later Cancel has nothing to act
            // on.
            gNoSdkWarning = {};
            if (_status.load() == InitializationStatus::Initializing) {
                TidewellLogger::Warn(
                    "The ad mediation SDK has not reported that it is initialized after {} s; "
                    "Tidewell stays Initializing",
                    kNoSdkWarningSeconds);
            }
        },
        kNoSdkWarningSeconds);
    // Comes last: the subscription, the key and the warning must be in place in case the SDK
    // reports from inside this call.
    sdk->InitializeSdk();
}

void Tidewell::OnSdkInitialized() {
    // On whatever thread the SDK reports from: the social and attribution start are thread-safe;
    // everything else moves to the main thread.
    StartSocial();
    StartAttribution();
    MainThreadDispatcher::Enqueue(&Tidewell::FinishOnMainThread);
}

// Exceptions end here, so a failing social SDK does not keep the attribution SDK and the
// main-thread stage from running.
void Tidewell::StartSocial() {
    TidewellLogger::Info("Initializing the social SDK");
    const auto social = KitServices::Social();
    try {
        if (social->IsInitialized()) {
            social->ActivateApp();
        } else {
            // The completion may come late; a weak pointer neither keeps the SDK alive nor uses it
            // after its release. A released SDK is logged as a failure.
            std::weak_ptr<SocialSdk> weak = social;
            social->Init([weak](bool succeeded) {
                const auto s = weak.lock();
                if (succeeded && s) {
                    s->ActivateApp();
                } else {
                    TidewellLogger::Warn("Failed to initialize the social SDK");
                }
            });
        }
    } catch (const std::exception& e) {
        TidewellLogger::Error(e);
        TidewellLogger::Warn("Failed to initialize the social SDK");
    }
}

// Sets the new SDK up completely before publishing it, so Attribution() never hands out one that
// this start has only half prepared. Without settings it is given empty keys.
void Tidewell::StartAttribution() {
    TidewellLogger::Info("Initializing the attribution SDK");
    const TidewellSettings* settings = TidewellSettings::Instance();
    std::shared_ptr<AttributionSdk> next = KitServices::CreateAttribution();
    next->Initialize(settings != nullptr ? settings->attributionApiKey : std::string(),
                     settings != nullptr ? settings->attributionSecret : std::string());
    next->RegisterAppForAdNetworkAttribution();
    // Declared outside the locked block, so if this was the last reference, the previous SDK is
    // destroyed after the mutex is released.
    std::shared_ptr<AttributionSdk> old;
    {
        std::lock_guard lock(gAttributionMutex);
        old = std::exchange(gAttribution, std::move(next));
    }
}

void Tidewell::FinishOnMainThread() {
    const auto sdk = KitServices::Mediation();
    const MediationSdk::AdCallback forward(&Tidewell::ForwardRevenue);
    sdk->OnRewardedAdRevenuePaidEvent.Unsubscribe(forward);
    sdk->OnRewardedAdRevenuePaidEvent.Subscribe(forward);
    MainThreadDispatcher::Enqueue(&Tidewell::InitializeAdsManager);
    // Set before the handlers run, so a handler that asks isInitialized() gets true.
    _status = InitializationStatus::Initialized;
    MainThreadDispatcher::Cancel(gNoSdkWarning);
    gNoSdkWarning = {};
    const TidewellSettings* settings = TidewellSettings::Instance();
    TidewellLogger::Info(
        Banner(TidewellSettings::GetLogLevel(), settings != nullptr && settings->isTestMode));
    if (OnTidewellInitialized.HasHandlers()) {
        // Works on a copy and empties the list first. A handler that subscribes again during its
        // call therefore neither disturbs this loop nor is wiped by the Clear.
        const auto handlers = OnTidewellInitialized.Handlers();
        OnTidewellInitialized.Clear();
        for (const ReadyCallback& handler : handlers) {
            handler();
        }
    }
}

void Tidewell::InitializeAdsManager() {
    AdsManager::PrepareManager();
    const AdSettings* ads = TidewellSettings::GetAdSettings();
    if (ads != nullptr && ads->initializeOnLoad) {
        AdsManager::Initialize(AdType::All);
    }
}

void Tidewell::ForwardRevenue(const std::string& /*adUnitId*/, const AdInfo& info) {
    // The local shared pointer keeps the SDK alive during the report even if another start
    // replaces it meanwhile. Revenue that arrives before there is an attribution SDK is not
    // reported.
    if (const auto attribution = Attribution()) {
        attribution->ReportAdRevenue(info);
    }
}

std::shared_ptr<AttributionSdk> Tidewell::Attribution() {
    std::lock_guard lock(gAttributionMutex);
    return gAttribution;
}

void Tidewell::SetAttributionForTests(std::shared_ptr<AttributionSdk> attribution) {
    std::lock_guard lock(gAttributionMutex);
    gAttribution = std::move(attribution);
}

std::string Tidewell::Banner(LogLevel level, bool testMode) {
    // The text opens with a line break so that the first bar starts on its own line, below the
    // logger's tags.
    const std::string bar(18, '=');
    std::string text = "\n";
    text += bar + " Tidewell " + Version + " " + bar + "\n";
    text += "    Log Level: " + std::string(LogLevelName(level)) + "\n";
    text += "    Test Mode: " + std::string(testMode ? "True" : "False") + "\n";
    text += std::string(56, '=') + "\n";
    return text;
}

void Tidewell::ResetForTests() {
    _status = InitializationStatus::NotInitialized;
    OnTidewellInitialized.Clear();
    // Uses the remembered SDK rather than asking KitServices, which may hold a different one by
    // now.
    if (gSubscribedSdk) {
        gSubscribedSdk->OnSdkInitializedEvent.Unsubscribe(ReadyCallback(&Tidewell::OnSdkInitialized));
        gSubscribedSdk->OnRewardedAdRevenuePaidEvent.Unsubscribe(
            MediationSdk::AdCallback(&Tidewell::ForwardRevenue));
        gSubscribedSdk.reset();
    }
    gNoSdkWarning = {};
    std::lock_guard lock(gAttributionMutex);
    gAttribution.reset();
}

} // namespace Quillon

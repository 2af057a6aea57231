#include "kit/KitServices.h"

#include "kit/local/LocalAdNetwork.h"
#include "kit/local/LocalAttributionService.h"
#include "kit/local/LocalSocialService.h"
#include "kit/local/LocalStoreReview.h"
#include "kit/local/PrefsSharedPreferences.h"

#include <mutex>

namespace Quillon {

namespace {

struct Installed {
    std::shared_ptr<MediationSdk> mediation;
    std::shared_ptr<SocialSdk> social;
    KitServices::AttributionFactory attribution;
    std::shared_ptr<StoreReviewApi> review;
    std::shared_ptr<SharedPreferences> prefs;
    std::shared_ptr<PreBidSdk> preBid;
};

std::mutex gMutex;
Installed gInstalled;

// Check and creation happen under one lock, so two threads asking at once get the same object. The
// mutex is not recursive: a constructor run by make must not call back into KitServices, or it
// would deadlock.
template <typename T, typename Make> std::shared_ptr<T> GetOrMake(std::shared_ptr<T>& slot, Make make) {
    std::lock_guard lock(gMutex);
    if (!slot) {
        slot = make();
    }
    return slot;
}

} // namespace

std::shared_ptr<MediationSdk> KitServices::Mediation() {
    return GetOrMake(gInstalled.mediation, [] { return std::make_shared<LocalAdNetwork>(); });
}
std::shared_ptr<SocialSdk> KitServices::Social() {
    return GetOrMake(gInstalled.social, [] { return std::make_shared<LocalSocialService>(); });
}
std::shared_ptr<AttributionSdk> KitServices::CreateAttribution() {
    // The factory is copied under the lock but called outside it, so it may use the other getters
    // and does not hold up other threads.
    AttributionFactory factory;
    {
        std::lock_guard lock(gMutex);
        factory = gInstalled.attribution;
    }
    if (factory) {
        return factory();
    }
    return std::make_shared<LocalAttributionService>();
}
std::shared_ptr<StoreReviewApi> KitServices::StoreReview() {
    return GetOrMake(gInstalled.review, [] { return std::make_shared<LocalStoreReview>(); });
}
std::shared_ptr<SharedPreferences> KitServices::Preferences() {
    return GetOrMake(gInstalled.prefs, [] { return std::make_shared<PrefsSharedPreferences>(); });
}
std::shared_ptr<PreBidSdk> KitServices::PreBid() {
    std::lock_guard lock(gMutex);
    return gInstalled.preBid;
}

void KitServices::SetMediation(std::shared_ptr<MediationSdk> sdk) {
    std::lock_guard lock(gMutex);
    gInstalled.mediation = std::move(sdk);
}
void KitServices::SetSocial(std::shared_ptr<SocialSdk> sdk) {
    std::lock_guard lock(gMutex);
    gInstalled.social = std::move(sdk);
}
void KitServices::SetAttributionFactory(AttributionFactory factory) {
    std::lock_guard lock(gMutex);
    gInstalled.attribution = std::move(factory);
}
void KitServices::SetStoreReview(std::shared_ptr<StoreReviewApi> api) {
    std::lock_guard lock(gMutex);
    gInstalled.review = std::move(api);
}
void KitServices::SetPreferences(std::shared_ptr<SharedPreferences> prefs) {
    std::lock_guard lock(gMutex);
    gInstalled.prefs = std::move(prefs);
}
void KitServices::SetPreBid(std::shared_ptr<PreBidSdk> sdk) {
    std::lock_guard lock(gMutex);
    gInstalled.preBid = std::move(sdk);
}

void KitServices::Reset() {
    // Declared outside the locked block, so it is destroyed after the mutex is released. The swap
    // leaves every slot empty.
    Installed old;
    {
        std::lock_guard lock(gMutex);
        std::swap(old, gInstalled);
    }
    // Destroyed outside the lock: a service's destructor joins its workers, which may ask for
    // services themselves.
}

} // namespace Quillon

#pragma once

#include "kit/AttributionSdk.h"
#include "kit/MediationSdk.h"
#include "kit/PreBidSdk.h"
#include "kit/SharedPreferences.h"
#include "kit/SocialSdk.h"
#include "kit/StoreReviewApi.h"

#include <functional>
#include <memory>

namespace Quillon {

// The outside services the kit drives. A build (or a test) installs its own; any service not
// installed is the local stand-in of this platform (kit/local), created at first use. Thread-safe:
// the getters hand out shared ownership, so a service replaced meanwhile stays alive for its user.
class KitServices {
public:
    using AttributionFactory = std::function<std::shared_ptr<AttributionSdk>()>;

    static std::shared_ptr<MediationSdk> Mediation();
    static std::shared_ptr<SocialSdk> Social();
    // A new attribution SDK instance (the kit makes one per start).
    static std::shared_ptr<AttributionSdk> CreateAttribution();
    static std::shared_ptr<StoreReviewApi> StoreReview();
    static std::shared_ptr<SharedPreferences> Preferences();
    // Null: the build has no pre-bid source.
    static std::shared_ptr<PreBidSdk> PreBid();

    static void SetMediation(std::shared_ptr<MediationSdk> sdk);
    static void SetSocial(std::shared_ptr<SocialSdk> sdk);
    static void SetAttributionFactory(AttributionFactory factory);
    static void SetStoreReview(std::shared_ptr<StoreReviewApi> api);
    static void SetPreferences(std::shared_ptr<SharedPreferences> prefs);
    static void SetPreBid(std::shared_ptr<PreBidSdk> sdk);

    // Drops every installed service (joining any worker they run); the stand-ins return at next use.
    static void Reset();
};

} // namespace Quillon

#pragma once

#include <cstdint>
#include <string>

namespace Quillon {

// Creation order of the ad types: three 2-bit fields at bits 7, 4 and 1 give the type created
// first, second and third (2 = rewarded). Only these six codes are valid.
enum class AdInitializationOrder : uint16_t {
    Order161 = 161,
    Order140 = 140,
    Order273 = 273,
    Order266 = 266,
    Order84 = 84,
    Order98 = 98,
};

// True for the six codes above.
bool IsValidAdInitializationOrder(int code);
// The rewarded type's place in the order: 0 (first), 1 (second) or 2 (third); -1 when no field
// of the code is 2.
int RewardedPlace(AdInitializationOrder order);

// The ad part of the kit's settings.
struct AdSettings {
    bool initializeOnLoad = true;
    AdInitializationOrder adInitializationOrder = AdInitializationOrder::Order84;
    float adInitializationDelay = 2.0f; // seconds, after each ad type that is created
    std::string AOS_RV_AdUnitID;        // empty: no rewarded ad
    std::string preBidAppId;            // optional pre-bid source for the first rewarded load
    std::string preBidRewardedSlotId;
};

} // namespace Quillon

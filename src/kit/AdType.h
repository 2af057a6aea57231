#pragma once

#include <cstdint>

namespace Quillon {

// The ad types, a byte-wide set of flags. This game uses only Rewarded.
enum class AdType : uint8_t { None = 0, Interstitial = 1, Banner = 2, Rewarded = 4, All = 7 };

constexpr AdType operator&(AdType a, AdType b) {
    return static_cast<AdType>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}

} // namespace Quillon

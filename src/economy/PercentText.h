#pragma once

#include <cmath>
#include <string>

namespace beadloom {

// A progress ratio as shown: part / whole x 100 rounded to a whole number (halves away from
// zero), then "%": 1 of 9 is "11%". A whole of 0 or less shows "0%".
inline std::string PercentText(float part, float whole) {
    if (!(whole > 0.0f)) {
        return "0%";
    }
    return std::to_string(std::lround(static_cast<double>(part) / whole * 100.0)) + "%";
}

} // namespace beadloom

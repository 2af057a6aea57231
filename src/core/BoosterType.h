#pragma once

namespace beadloom {

// The two timed boosters, paid for by watching a rewarded video: suction without delay, and a
// fixed income factor. The values are stored and exchanged as ints.
enum class BoosterType : int {
    SPEED = 0,
    INCOME = 1,
};

} // namespace beadloom

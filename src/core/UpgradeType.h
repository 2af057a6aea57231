#pragma once

namespace beadloom {

// The two permanent upgrade tracks: a shorter delay between two sucked beads, and a higher income
// multiplier. The values are stored and exchanged as ints.
enum class UpgradeType : int {
    SUCKDELAY = 0,
    INCOME = 1,
};

} // namespace beadloom

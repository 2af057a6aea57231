#pragma once

#include <cstdint>

namespace beadloom {

// Counters of one run of the game, read by the runner's report. Game components add to them at
// the moment the thing happens. Main thread only.
struct RunStats {
    static inline int64_t levelsWon = 0;
    static inline int64_t pixelsPainted = 0;     // pixels that received their bead (on arrival)
    static inline int64_t beadsSucked = 0;       // beads taken in at the tube's mouth
    static inline int64_t levelsAbandoned = 0;   // levels the built-in player gave up on
    static inline int64_t picturesCompleted = 0; // completed pictures in the player's collection

    static void Reset() {
        levelsWon = 0;
        pixelsPainted = 0;
        beadsSucked = 0;
        levelsAbandoned = 0;
        picturesCompleted = 0;
    }
};

} // namespace beadloom

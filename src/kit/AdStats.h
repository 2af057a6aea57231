#pragma once

#include <atomic>
#include <cstdint>

namespace Quillon {

// Counters of the rewarded videos of one run, for the runner's report.
struct AdStats {
    static inline std::atomic<int64_t> shown{0};        // videos the SDK was asked to show
    static inline std::atomic<int64_t> rewards{0};      // reward callbacks run
    static inline std::atomic<int64_t> loadFailures{0}; // failed loads

    static void Reset() {
        shown = 0;
        rewards = 0;
        loadFailures = 0;
    }
};

} // namespace Quillon

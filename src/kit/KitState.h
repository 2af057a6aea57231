#pragma once

namespace Quillon {

// The kit's process-wide state, put back as it is when the program starts: the start-up status
// and its callback list, the settings cache and the logger's threshold, the dispatcher's queue,
// the ad manager (its rewarded object disposed), the privacy values, the event tracker, the review
// sequence (its worker joined), the ad counters and the installed outside services (their workers
// joined). The dispatcher's host belongs to its scene and clears its own pointer when destroyed.
// Main thread; no kit work may be running on other threads.
class KitState {
public:
    KitState() = delete;
    static void Reset();
};

} // namespace Quillon

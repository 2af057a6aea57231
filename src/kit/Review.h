#pragma once

#include "engine/Routine.h"
#include "kit/StoreReviewApi.h"

#include <atomic>
#include <memory>

namespace Quillon {

// The store's in-app review: requests a review flow, then launches it; a request while one runs
// is refused. The operations' done flags are polled every 200 ms on a background worker; the
// sequence continues on the main thread (through the dispatcher) once each is done. The sequence
// clears its working flag on every way out, an exception included.
class Review {
public:
    static constexpr int kPollMilliseconds = 200;

    static void RequestReview();
    static bool IsWorking() { return _isWorking.load(); }

    // Waits until the polling worker of the running step has finished (it ends once its operation
    // is done and the next step is queued on the dispatcher). Tests and exit.
    static void WaitForWorker();

    // Waits for a running sequence's workers (tests, exit), then forgets the manager.
    static void ResetForTests();

private:
    static void Step(std::shared_ptr<ReviewFlowOperation> request);
    static void Finish(std::shared_ptr<ReviewOperation> launch);
    static void Poll(std::shared_ptr<ReviewOperation> operation, const char* waiting,
                     std::function<void()> then);
    static StoreReviewApi& Manager();

    static inline std::atomic<bool> _isWorking{false};
    static inline std::shared_ptr<StoreReviewApi> _reviewManager;
};

} // namespace Quillon

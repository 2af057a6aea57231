/*
 * Counts load failures and keeps at most one delayed reload pending.
 */
#include "kit/FullscreenAdType.h"

#include "kit/MainThreadDispatcher.h"

#include <algorithm>

namespace Quillon {

void FullscreenAdType::ScheduleRetry(std::function<void()> reload) {
    _retryAttempt = std::min(_retryAttempt + 1, MaxRetryCount);
    CancelRetry();
    _retry = MainThreadDispatcher::Invoke(
        [this, reload = std::move(reload)]() {
            // Cleared before reload, which may schedule the next retry; clearing afterwards would
            // lose that new handle.
            _retry = {};
            reload();
        },
        static_cast<double>(_retryAttempt * RetryInterval));
}

void FullscreenAdType::CancelRetry() {
    MainThreadDispatcher::Cancel(_retry);
    _retry = {};
}

} // namespace Quillon

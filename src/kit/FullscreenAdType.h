#pragma once

#include "engine/Routine.h"
#include "kit/AdTypeBase.h"

#include <functional>

namespace Quillon {

// A full-screen ad that retries failed loads: after the n-th failure in a row it loads again
// after min(n, MaxRetryCount) * RetryInterval seconds of game time (25 s, 50 s, then 75 s for
// as long as loads keep failing); a successful load starts the count again.
class FullscreenAdType : public AdTypeBase {
public:
    static constexpr int MaxRetryCount = 3;
    static constexpr int RetryInterval = 25; // seconds

    int RetryAttempt() const { return _retryAttempt; }
    // True while a reload after a failure is scheduled.
    bool RetryPending() const { return static_cast<bool>(_retry); }

protected:
    void ResetRetries() { _retryAttempt = 0; }
    // Counts a failure and schedules `reload` after the growing delay (replacing one pending).
    void ScheduleRetry(std::function<void()> reload);
    void CancelRetry();

    int _retryAttempt = 0;

private:
    engine::RoutineHandle _retry;
};

} // namespace Quillon

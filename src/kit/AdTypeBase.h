#pragma once

namespace Quillon {

// One kind of ad the manager keeps (this game has the rewarded video only).
class AdTypeBase {
public:
    AdTypeBase() = default;
    virtual ~AdTypeBase() = default;
    AdTypeBase(const AdTypeBase&) = delete;
    AdTypeBase& operator=(const AdTypeBase&) = delete;

    virtual bool IsReady() = 0;
    virtual bool Show() = 0;
    // Lets go of the SDK (its subscriptions and pending timers).
    virtual void Dispose() = 0;
};

} // namespace Quillon

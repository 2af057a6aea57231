#pragma once

#include <functional>
#include <string>

namespace Quillon {

// The optional pre-bid ad SDK, by the operations the kit uses. A build may have none.
class PreBidSdk {
public:
    virtual ~PreBidSdk() = default;

    virtual void Initialize(const std::string& appId) = 0;
    // Declares the mediation network as the one that consumes the bids.
    virtual void SetMediationNetwork() = 0;
    virtual void SetUseGeolocation(bool use) = 0;
    // Requests a video bid; `onDone(succeeded, responseOrError)` follows on the main thread.
    virtual void LoadVideoBid(const std::string& slotId, int width, int height,
                              std::function<void(bool succeeded, const std::string& payload)> onDone) = 0;
    // The mediation SDK's extra-parameter keys for this pre-bid network.
    virtual std::string ResponseKey() const = 0;
    virtual std::string ErrorKey() const = 0;
};

} // namespace Quillon

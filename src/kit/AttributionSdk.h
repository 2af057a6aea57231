#pragma once

#include "kit/MediationSdk.h"

#include <string>

namespace Quillon {

// The attribution SDK the kit starts, by the operations it uses. One instance per start: the kit
// creates it through KitServices and replaces the one of an earlier start. Thread-safe.
class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    virtual void Initialize(const std::string& apiKey, const std::string& secret) = 0;
    virtual void RegisterAppForAdNetworkAttribution() = 0;
    virtual void SendEvent(const std::string& name) = 0;
    // The ad-data sender: one ad's paid revenue.
    virtual void ReportAdRevenue(const AdInfo& info) = 0;
};

} // namespace Quillon

#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Quillon {

// The social SDK the kit starts, by the operations it uses.
class SocialSdk {
public:
    virtual ~SocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    // Calls `onComplete(succeeded)` when initialization has ended (maybe at once). May throw.
    virtual void Init(std::function<void(bool succeeded)> onComplete) = 0;
    virtual void ActivateApp() = 0;
    virtual void SetDataProcessingOptions(const std::vector<std::string>& options, int country,
                                          int state) = 0;
};

} // namespace Quillon

#pragma once

#include "kit/SocialSdk.h"

#include <atomic>

namespace Quillon {

// The social SDK of this platform: initializes at once, and logs each call at debug level.
// Thread-safe.
class LocalSocialService final : public SocialSdk {
public:
    bool IsInitialized() const override { return _initialized.load(); }
    void Init(std::function<void(bool succeeded)> onComplete) override;
    void ActivateApp() override;
    void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override;

private:
    std::atomic<bool> _initialized{false};
};

} // namespace Quillon

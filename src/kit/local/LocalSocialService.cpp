/*
 * Answers the social SDK's calls by logging them and reports initialization as successful. Init is
 * synchronous: its callback runs on the caller's thread before Init returns.
 */
#include "kit/local/LocalSocialService.h"

#include "kit/TidewellLogger.h"

#include <fmt/ranges.h>

namespace Quillon {

void LocalSocialService::Init(std::function<void(bool succeeded)> onComplete) {
    // Set before the callback, so IsInitialized is already true inside it.
    _initialized = true;
    TidewellLogger::Debug("Local social service: initialized");
    if (onComplete) {
        onComplete(true);
    }
}

void LocalSocialService::ActivateApp() {
    TidewellLogger::Debug("Local social service: app activated");
}

void LocalSocialService::SetDataProcessingOptions(const std::vector<std::string>& options, int country,
                                                  int state) {
    TidewellLogger::Debug("Local social service: data processing options [{}], country {}, state {}",
                          fmt::join(options, ", "), country, state);
}

} // namespace Quillon

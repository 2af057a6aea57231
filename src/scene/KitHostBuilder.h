#pragma once

#include "scene/SceneContext.h"

namespace engine {
class ScriptedInputSource;
}

namespace Quillon {
class RewardedVideoOverlay;
}

namespace beadloom {

class AnalyticsManager;
class AutoVideoWatcher;

struct KitHostParts {
    Quillon::RewardedVideoOverlay* overlay = nullptr; // the local ad network's video
    AnalyticsManager* analytics = nullptr;
    AutoVideoWatcher* videoWatcher = nullptr; // with the built-in player only
};

// The game's side of the publisher kit: the rewarded video overlay of the local ad network
// ("kitHost" settings), the analytics that report won levels, and for the built-in player the
// hands that close the videos its claims ask for.
KitHostParts BuildKitHost(const SceneContext& ctx, engine::ScriptedInputSource* input);

} // namespace beadloom

#pragma once

#include "scene/SceneContext.h"

#include <memory>

namespace beadloom {

class BoosterSwitches;
class DevelopmentUI;
class PlayerCollection;
struct ScreensParts;

// The development panel ("devPanel") on a canvas of its own above everything: level back and
// forward, coins, all pictures on, the reset with its question, the booster toggles and the
// kit's log level. Built only when the runner gets --dev-panel or "devPanel.enabled" is true;
// otherwise nothing is added and the result is empty. F1 or taps on the settings screen's version
// text open it. `boosters` may be null (the toggles are then dimmed and do nothing).
struct DevPanelParts {
    DevelopmentUI* ui = nullptr;
    engine::GameObject* panel = nullptr;
    engine::GameObject* confirmation = nullptr;
};
DevPanelParts BuildDevPanel(const SceneContext& ctx, const ScreensParts& screens,
                            std::shared_ptr<PlayerCollection> collection, BoosterSwitches* boosters);

} // namespace beadloom

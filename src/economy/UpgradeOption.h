#pragma once

#include "core/UpgradeType.h"
#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>
#include <vector>

namespace engine {
class Button;
class Graphic;
class Text;
} // namespace engine

namespace beadloom {

class UpgradesManager;

// One track's panel of the upgrades window: level and value labels, the coin button with the price
// (dimmed while the stored balance cannot pay it) and the video button (dimmed while no video is
// ready). At the last level the panel reads "Max Level" and its buttons are hidden.
class UpgradeOption : public engine::Component {
public:
    UpgradeType upgradeType = UpgradeType::SUCKDELAY;
    engine::Handle<engine::Text> levelText;
    engine::Handle<engine::Text> levelValueText;
    std::vector<engine::Handle<engine::GameObject>> optionButton; // hidden at the last level
    engine::Handle<engine::GameObject> coinPurchaceButton;
    engine::Handle<engine::GameObject> rewardPurchaceButton;
    engine::Handle<engine::Text> priceButtonText;
    engine::Handle<engine::Graphic> coinButtonBackground;
    engine::Handle<engine::Graphic> coinButtonText;
    engine::Handle<engine::Graphic> rewardButtonBackground;
    engine::Handle<engine::Graphic> rewardButtonPrice;

    void AdjustButtonVisibility(UpgradesManager& manager);
    void SetOption(UpgradesManager& manager);
    void UpdateRewardButtons();

    // "x1.5": the income value with one decimal.
    static std::string IncomeText(float value);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<UpgradesManager> _manager;
};

} // namespace beadloom

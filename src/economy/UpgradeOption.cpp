/*
 * Shows one upgrade track on the panel: SetOption writes the texts, and AdjustButtonVisibility
 * dims or hides the purchase buttons. Both read the level and the table from the manager passed in
 * and remember it, so that a later ad event, which brings no manager, can still refresh the video
 * button.
 */
#include "economy/UpgradeOption.h"

#include "economy/UpgradesManager.h"
#include "engine/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "kit/AdsManager.h"

#include <fmt/format.h>

namespace beadloom {

namespace {

void SetAlpha(const engine::Handle<engine::Graphic>& h, float alpha) {
    if (engine::Graphic* g = h.Get()) {
        g->color.a = alpha;
    }
}

void SetShown(const engine::Handle<engine::GameObject>& h, bool shown) {
    if (engine::GameObject* go = h.Get()) {
        go->SetActive(shown);
    }
}

void SetText(const engine::Handle<engine::Text>& h, const std::string& text) {
    if (engine::Text* t = h.Get()) {
        t->text = text;
    }
}

} // namespace

std::string UpgradeOption::IncomeText(float value) {
    // One decimal is always shown: 1.5 gives "x1.5" and 2 gives "x2.0".
    return fmt::format("x{:.1f}", value);
}

void UpgradeOption::OnEnable() {
    Quillon::AdsManager::OnRewardedAdLoaded.Subscribe(this, &UpgradeOption::UpdateRewardButtons);
}

void UpgradeOption::OnDisable() {
    Quillon::AdsManager::OnRewardedAdLoaded.Unsubscribe(this, &UpgradeOption::UpdateRewardButtons);
}

void UpgradeOption::AdjustButtonVisibility(UpgradesManager& manager) {
    _manager = &manager;
    const auto& table = manager.Table(upgradeType);
    if (table.empty()) {
        return;
    }
    const int level = manager.StoredLevel(upgradeType);
    // Levels count from 0, so the next purchase is entry level + 1. In a table of five, level 3 is
    // compared with the cost of entry 4, while level 4 has no next entry and both buttons are
    // hidden.
    if (level + 1 < static_cast<int>(table.size())) {
        UpdateRewardButtons();
        const bool affordable = UpgradesManager::StoredCoins() >= table[static_cast<size_t>(level + 1)].cost;
        SetAlpha(coinButtonBackground, affordable ? 1.0f : 0.5f);
        SetAlpha(coinButtonText, affordable ? 1.0f : 0.5f);
    } else {
        SetShown(rewardPurchaceButton, false);
        SetShown(coinPurchaceButton, false);
    }
}

void UpgradeOption::UpdateRewardButtons() {
    const UpgradesManager* m = _manager.Get();
    // Until a manager has been passed in, the video button is drawn dimmed.
    const float alpha = m != nullptr && m->IsRewardedReady() ? 1.0f : 0.5f;
    SetAlpha(rewardButtonBackground, alpha);
    SetAlpha(rewardButtonPrice, alpha);
}

void UpgradeOption::SetOption(UpgradesManager& manager) {
    _manager = &manager;
    const auto& table = manager.Table(upgradeType);
    if (table.empty()) {
        return;
    }
    const int level = manager.StoredLevel(upgradeType);
    // The stored level is used directly as an index, so it has to lie within the table.
    const Upgrade& current = table[static_cast<size_t>(level)];
    SetText(levelText, "Level " + std::to_string(level + 1));
    if (upgradeType == UpgradeType::SUCKDELAY) {
        SetText(levelValueText, current.text + " Beads/Sec");
    } else {
        SetText(levelValueText, IncomeText(current.upgrade));
    }
    if (level < static_cast<int>(table.size()) - 1) {
        SetText(priceButtonText, std::to_string(table[static_cast<size_t>(level + 1)].cost));
    }
    // At the last entry this replaces the level number written above; with three entries, level 2
    // reads "Max Level" instead of "Level 3", while the value text stays.
    if (level + 1 == static_cast<int>(table.size())) {
        SetText(levelText, "Max Level");
        for (auto& b : optionButton) {
            SetShown(b, false);
        }
    }
}

} // namespace beadloom

/*
 * Writes the ratio of two callbacks' results as a percentage into the text on the same object, at
 * the end of the frame in which SetText was called.
 */
#include "economy/PurchasesPercentage.h"

#include "economy/PercentText.h"
#include "engine/GameObject.h"
#include "engine/ui/Text.h"

namespace beadloom {

void PurchasesPercentage::Awake() {
    SetText();
}

void PurchasesPercentage::OnEnable() {
    SetText();
}

void PurchasesPercentage::SetText() {
    if (IsActiveAndEnabled()) {
        StartRoutine(Recompute());
    }
}

engine::Routine PurchasesPercentage::Recompute() {
    co_await engine::EndOfFrame{};
    // While either callback is unset, the text keeps what it showed.
    if (!unlockedItems || !totalItems) {
        co_return;
    }
    if (auto* text = gameObject().GetComponent<engine::Text>()) {
        text->text = PercentText(unlockedItems(), totalItems());
    }
}

} // namespace beadloom

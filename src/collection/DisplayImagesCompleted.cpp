/*
 * Shows the completed share of the collection as a percentage. SetText only starts a routine,
 * which reads the counts at the end of the frame, so pictures completed later in that frame are
 * included.
 */
#include "collection/DisplayImagesCompleted.h"

#include "collection/PlayerCollection.h"
#include "engine/GameObject.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace beadloom {

std::string DisplayImagesCompleted::Format(int completed, int total) {
    // The cast comes before the division, or 1 of 8 would give 0 instead of 12.50. An empty
    // collection gives 0.00%.
    const double share = total > 0 ? static_cast<double>(completed) / total * 100.0 : 0.0;
    return fmt::format("{:.2f}%", share);
}

void DisplayImagesCompleted::Awake() {
    SetText();
}

void DisplayImagesCompleted::OnEnable() {
    SetText();
}

void DisplayImagesCompleted::SetText() {
    if (IsActiveAndEnabled()) {
        StartRoutine(Recompute());
    }
}

engine::Routine DisplayImagesCompleted::Recompute() {
    co_await engine::EndOfFrame{};
    if (playerCollection) {
        if (auto* text = gameObject().GetComponent<engine::Text>()) {
            text->text = Format(playerCollection->CompletedCount(), playerCollection->PictureCount());
        }
    }
}

} // namespace beadloom

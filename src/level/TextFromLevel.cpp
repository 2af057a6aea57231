/*
 * Defers the label's update to a coroutine, started anew on each enable.
 */
#include "level/TextFromLevel.h"

#include "core/GameData.h"

#include "engine/ui/Text.h"

#include <string>

namespace beadloom {

void TextFromLevel::OnEnable() {
    StartRoutine(SetLevelAtEndOfFrame());
}

engine::Routine TextFromLevel::SetLevelAtEndOfFrame() {
    co_await engine::EndOfFrame{};
    // currentLevel is read after the wait, not when the routine starts.
    if (auto* text = GetComponent<engine::Text>()) {
        text->text = "LEVEL " + std::to_string(GameData::currentLevel);
    }
}

} // namespace beadloom

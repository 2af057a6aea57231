/*
 * Writes a claim button's two labels, skipping one whose handle is empty; a multiplier of 3 gives
 * the badge "x3".
 */
#include "economy/ButtonTextDisplayCoins.h"

#include "engine/ui/Text.h"

namespace beadloom {

void ButtonTextDisplayCoins::DisplayTexts(int multiplier, const std::string& text) {
    if (multiplier != 0) {
        if (engine::Text* badge = multiplierTextField.Get()) {
            badge->text = "x" + std::to_string(multiplier);
        }
    }
    if (engine::Text* label = textField.Get()) {
        label->text = text;
    }
}

} // namespace beadloom

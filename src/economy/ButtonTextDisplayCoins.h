#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

#include <string>

namespace engine {
class Text;
}

namespace beadloom {

// The labels of a claim button: the main text and the "xN" badge.
class ButtonTextDisplayCoins : public engine::Component {
public:
    engine::Handle<engine::Text> textField;
    engine::Handle<engine::Text> multiplierTextField;

    // A multiplier of 0 leaves the badge alone.
    void DisplayTexts(int multiplier, const std::string& text);
};

} // namespace beadloom

/*
 * Passes a routed click on to onClick, unless the button is inactive, disabled or not interactable
 * when it arrives.
 */
#include "engine/ui/Button.h"

namespace engine {

void Button::OnPointerClick(PointerEventData& /*data*/) {
    if (IsActiveAndEnabled() && IsInteractable()) {
        onClick.Invoke();
    }
}

} // namespace engine

/*
 * Keeps a graphic's enabled state in step with a boolean; a click goes through SetIsOn, which
 * updates the graphic before it notifies listeners.
 */
#include "engine/ui/Toggle.h"

#include "engine/ui/Graphic.h"

namespace engine {

void Toggle::Awake() {
    Selectable::Awake();
    ShowCheckmark();
}

void Toggle::SetIsOn(bool on) {
    // An unchanged value stops here, so a listener that sets the same value again causes no
    // recursion.
    if (on == _isOn) {
        return;
    }
    _isOn = on;
    ShowCheckmark();
    onValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowCheckmark();
}

void Toggle::SetCheckmark(Graphic* graphic) {
    _checkmark = graphic;
    ShowCheckmark();
}

void Toggle::ShowCheckmark() {
    if (Graphic* g = _checkmark.Get()) {
        g->SetEnabled(_isOn);
    }
}

void Toggle::OnPointerClick(PointerEventData& /*data*/) {
    if (IsActiveAndEnabled() && IsInteractable()) {
        SetIsOn(!_isOn);
    }
}

} // namespace engine

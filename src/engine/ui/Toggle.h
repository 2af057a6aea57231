#pragma once

#include "engine/Handle.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

// An on/off switch: a click while interactable flips isOn. Its graphic (the checkmark) is shown
// exactly while it is on. onValueChanged(isOn) is called whenever the value changes through a
// click or SetIsOn (not through SetIsOnWithoutNotify).
class Toggle : public Selectable {
public:
    Toggle() : Selectable(kClick) {}

    UiEvent<bool> onValueChanged;

    bool IsOn() const { return _isOn; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    Graphic* Checkmark() const { return _checkmark.Get(); }
    void SetCheckmark(Graphic* graphic);

    void OnPointerClick(PointerEventData& data) override;

protected:
    void Awake() override;

private:
    void ShowCheckmark();

    Handle<Graphic> _checkmark;
    bool _isOn = true;
};

} // namespace engine

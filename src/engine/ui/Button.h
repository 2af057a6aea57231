#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// A Selectable that calls onClick when the pointer goes down on it and is released over it
// while it is interactable. Pressing and releasing elsewhere, or dragging a scroll view that
// holds it, is no click.
class Button : public Selectable {
public:
    Button() : Selectable(kClick) {}

    UiEvent<> onClick;

    void OnPointerClick(PointerEventData& data) override;
};

} // namespace engine

#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

class Graphic;

// Base of the UI controls (Button, Toggle). Going down on an interactable selectable makes it
// the EventSystem's selected object. Its feedback is drawn on its target graphic (by default
// the Graphic on its own object) without touching that graphic's colour:
//   not interactable  the target is dimmed to disabledAlpha (0.5);
//   pressed           (held down with the pointer still over it) ColorTint multiplies the target
//                     by pressedTint, Scale draws the selectable's object (and its children) at
//                     pressedScale.
// It is interactable when `interactable` is set and every enclosing CanvasGroup is
// interactable. A non-interactable selectable still takes the pointer (it is hit and it blocks
// what is behind it) but does nothing.
class Selectable : public Component, public PointerHandler {
public:
    enum class Transition { None, ColorTint, Scale };

    Transition transition = Transition::ColorTint;
    Color pressedTint{0.78f, 0.78f, 0.78f, 1.0f};
    float pressedScale = 0.92f;
    float disabledAlpha = 0.5f;

    bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable);
    // Interactable and allowed by every enclosing canvas group.
    bool IsInteractable() const;
    bool IsPressed() const { return _pointerDown && _pointerInside; }

    Graphic* TargetGraphic() const { return _targetGraphic.Get(); }
    void SetTargetGraphic(Graphic* graphic);

    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

protected:
    explicit Selectable(unsigned extraEvents = 0);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Brings the target's tint and the draw scale in line with the state.
    void RefreshFeedback();

private:
    Handle<Graphic> _targetGraphic;
    bool _interactable = true;
    bool _pointerDown = false;
    bool _pointerInside = false;
};

} // namespace engine

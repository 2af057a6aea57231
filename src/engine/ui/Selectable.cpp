/*
 * Turns pointer events into a pressed and an inside flag and shows the result as a tint on the
 * target graphic and a draw scale on the object itself. Each handler stores its flags and then
 * calls RefreshFeedback, which works out both values afresh from the current state, so repeated
 * calls give the same result. LateUpdate runs it again because an enclosing CanvasGroup or the
 * public transition fields can change without a call here.
 */
#include "engine/ui/Selectable.h"

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

Selectable::Selectable(unsigned extraEvents) : PointerHandler(kDown | kEnter | extraEvents) {}

void Selectable::Awake() {
    RectTransform::Of(gameObject());
    if (!_targetGraphic) {
        _targetGraphic = GetComponent<Graphic>();
    }
}

void Selectable::OnEnable() {
    RefreshFeedback();
}

void Selectable::OnDisable() {
    _pointerDown = false;
    _pointerInside = false;
    RefreshFeedback();
}

void Selectable::LateUpdate() {
    RefreshFeedback();
}

void Selectable::SetInteractable(bool interactable) {
    _interactable = interactable;
    RefreshFeedback();
}

bool Selectable::IsInteractable() const {
    return _interactable && CanvasGroup::CombinedAt(gameObject()).interactable;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
    // RefreshFeedback writes to the current target alone, so the graphic being replaced would keep
    // its last tint if it were not reset here.
    if (Graphic* old = _targetGraphic.Get(); old != nullptr && old != graphic) {
        old->SetTint(Color::White());
    }
    _targetGraphic = graphic;
    RefreshFeedback();
}

void Selectable::RefreshFeedback() {
    const bool interactable = IsInteractable();
    const bool pressed = interactable && IsPressed() && IsActiveAndEnabled();
    Color tint = Color::White();
    float scale = 1.0f;
    // With None the defaults are still written below, which undoes a tint or scale left from an
    // earlier transition.
    if (transition != Transition::None) {
        if (!interactable) {
            tint.a = disabledAlpha;
        } else if (pressed && transition == Transition::ColorTint) {
            tint = pressedTint;
        }
        if (pressed && transition == Transition::Scale) {
            scale = pressedScale;
        }
    }
    if (Graphic* g = _targetGraphic.Get()) {
        g->SetTint(tint);
    }
    if (RectTransform* rt = RectTransform::Find(gameObject())) {
        rt->SetDrawScale(scale);
    }
}

void Selectable::OnPointerDown(PointerEventData& data) {
    _pointerDown = true;
    // Going down implies being inside, so IsPressed holds even if no enter event came first.
    _pointerInside = true;
    if (IsInteractable() && data.eventSystem != nullptr) {
        data.eventSystem->SetSelectedGameObject(&gameObject());
    }
    RefreshFeedback();
}

void Selectable::OnPointerUp(PointerEventData& /*data*/) {
    _pointerDown = false;
    RefreshFeedback();
}

void Selectable::OnPointerEnter(PointerEventData& /*data*/) {
    _pointerInside = true;
    RefreshFeedback();
}

void Selectable::OnPointerExit(PointerEventData& /*data*/) {
    _pointerInside = false;
    RefreshFeedback();
}

} // namespace engine

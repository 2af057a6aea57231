/*
 * Runs one palette button from set-up to retirement, driven by taps and by the event hub. SetColor
 * and one SetPixelsRemain per pixel prepare it; from then on a PixelPainted event moves the ring
 * and percentage of the selected button. Selection goes through the hub: Selected first deselects
 * every listening button, itself included, then marks itself. Once Complete sets _completed,
 * further taps, deselections and completion events are ignored until the object is destroyed.
 */
#include "gameplay/InputColor.h"

#include "core/EventsManager.h"
#include "core/GameData.h"
#include "engine/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <fmt/format.h>

namespace beadloom {

bool InputColor::IsMiddleButton(int index, int count) {
    if (count <= 0) {
        return false;
    }
    // 5 buttons give index 2, 4 give 1, and 2 or 1 give 0. Without the check above, a count of 0
    // would make the middle -1.
    const int middle = count % 2 == 0 ? count / 2 - 1 : count / 2;
    return index == middle;
}

void InputColor::Awake() {
    _face = GetComponent<engine::Image>();
}

void InputColor::OnEnable() {
    EventsManager::SelectFromPixelAreaEvent.Subscribe(this, &InputColor::SelectFromPixelArea);
    EventsManager::LevelPostLoadEvent.Subscribe(this, &InputColor::SelectFirstColor);
    EventsManager::ColorDeselectedEvent.Subscribe(this, &InputColor::Deselected);
    EventsManager::ColorCompletedEvent.Subscribe(this, &InputColor::ColorCompleted);
    EventsManager::PixelPaintedEvent.Subscribe(this, &InputColor::SetOutline);
    EventsManager::SetPixelsRemainEvent.Subscribe(this, &InputColor::SetPixelsRemain);
}

// Must mirror OnEnable pair for pair: a subscription left over would keep the hub calling a
// disabled button.
void InputColor::OnDisable() {
    EventsManager::SelectFromPixelAreaEvent.Unsubscribe(this, &InputColor::SelectFromPixelArea);
    EventsManager::LevelPostLoadEvent.Unsubscribe(this, &InputColor::SelectFirstColor);
    EventsManager::ColorDeselectedEvent.Unsubscribe(this, &InputColor::Deselected);
    EventsManager::ColorCompletedEvent.Unsubscribe(this, &InputColor::ColorCompleted);
    EventsManager::PixelPaintedEvent.Unsubscribe(this, &InputColor::SetOutline);
    EventsManager::SetPixelsRemainEvent.Unsubscribe(this, &InputColor::SetPixelsRemain);
}

engine::Image* InputColor::Face() const {
    return _face.Get();
}

void InputColor::SetColor(const engine::Color& color) {
    _myColor = color;
    if (engine::Image* icon = completedIcon.Get()) {
        icon->color = color;
    }
    // RGB is halved and alpha kept, so (0.8, 0.4, 0.2, 1) gives a ring and text outline of (0.4,
    // 0.2, 0.1, 1).
    const engine::Color half(color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a);
    if (engine::Image* ring = fillOutline.Get()) {
        ring->color = half;
    }
    if (engine::Text* text = pixelsRemainText.Get()) {
        text->text = "0";
        text->outlineColor = half;
    }
    if (engine::Image* face = Face()) {
        face->color = color;
    }
}

void InputColor::SetPixelsRemain(const engine::Color& color) {
    if (!(color == _myColor)) {
        return;
    }
    if (engine::Text* text = pixelsRemainText.Get()) {
        text->text = "0%";
    }
    ++_initialPixelsToPaint;
}

void InputColor::OnPointerClick(engine::PointerEventData& /*data*/) {
    if (!_completed) {
        Selected();
    }
}

void InputColor::Selected() {
    const engine::Color mine = _myColor;
    // Goes first because this button hears the event too: raised after _selected is set, it would
    // undo the selection. Tapping the selected button therefore drops it to 0.8 and brings it back
    // to 1.1.
    EventsManager::OnColorDeselected();
    EventsManager::OnColorSelected(mine);
    _selected = true;
    if (engine::Image* ring = fillOutline.Get()) {
        ring->SetEnabled(true);
    }
    transform().SetLocalScale(glm::vec3(kSelectedScale));
    GameData::currentColorSelected = mine;
}

void InputColor::Deselected() {
    if (_completed || !_selected) {
        return;
    }
    _selected = false;
    transform().SetLocalScale(glm::vec3(kDeselectedScale));
}

// The event carries no colour, so pixelsRemain is taken as the count for whichever colour is
// selected. The percentage uses pixelsPainted before it is raised: for 5 pixels the total is 4,
// and five calls show 0, 25, 50, 75 and 100%.
void InputColor::SetOutline(int pixelsRemain) {
    if (!_selected) {
        return;
    }
    // A colour the palette counted no more than one pixel for has nothing to show a share of
    // (its only assignment completes it first); keep the display sane rather than divide by 0.
    const int total = _initialPixelsToPaint;
    if (engine::Image* ring = fillOutline.Get()) {
        ring->fillAmount = total > 0 ? static_cast<float>(pixelsRemain) / static_cast<float>(total) : 0.0f;
    }
    if (engine::Text* text = pixelsRemainText.Get()) {
        // Whole percent, rounded down, in exact integer arithmetic.
        const int percent = total > 0 ? pixelsPainted * 100 / total : 100;
        text->text = fmt::format("{}%", percent);
    }
    ++pixelsPainted;
}

void InputColor::RestorePainted(int painted) {
    if (painted <= 0) {
        return;
    }
    // Relies on SetPixelsRemain having counted the unpainted pixels already. With 10 pixels, 4 of
    // them painted, the total goes from 5 to 9, the ring shows 6/9 and the text 33%; the next
    // assignment shows 4 * 100 / 9 = 44%.
    _initialPixelsToPaint += painted;
    const int total = _initialPixelsToPaint;
    // What SetOutline would show after `painted` assignments: the share before the last one, and
    // the ring filled by the pixels still to come.
    const int remaining = total + 1 - painted;
    if (engine::Image* ring = fillOutline.Get()) {
        ring->fillAmount = total > 0 ? static_cast<float>(remaining) / static_cast<float>(total) : 0.0f;
    }
    if (engine::Text* text = pixelsRemainText.Get()) {
        text->text = fmt::format("{}%", total > 0 ? (painted - 1) * 100 / total : 100);
    }
    pixelsPainted = painted;
}

void InputColor::SelectFromPixelArea(const engine::Color& color) {
    // A retiring button ignores picture taps just as it ignores presses: its colour is done.
    if (color == _myColor && !_completed) {
        Selected();
    }
}

void InputColor::ColorCompleted(const engine::Color& color) {
    if (!(color == _myColor) || _completed) {
        return;
    }
    StartRoutine(Complete());
}

engine::Routine InputColor::Complete() {
    // Has to come before _completed is set: Deselected does nothing on a completed button, which
    // would then keep scale 1.1 and go on answering PixelPainted.
    Deselected();
    if (engine::Image* face = Face()) {
        face->color = engine::Color::White();
    }
    _completed = true;
    if (engine::GameObject* effect = confetti.Get()) {
        effect->SetActive(true);
    }
    if (engine::Image* icon = completedIcon.Get()) {
        icon->SetEnabled(true);
    }
    if (engine::Image* ring = fillOutline.Get()) {
        ring->SetEnabled(false);
    }
    if (engine::Text* text = pixelsRemainText.Get()) {
        text->SetEnabled(false);
    }
    co_await engine::Seconds{kRetireSeconds};
    // Looked up again after the wait, as the effect may have gone in the meantime.
    if (engine::GameObject* effect = confetti.Get()) {
        effect->SetActive(false);
    }
    scene().Destroy(gameObject());
}

void InputColor::SelectFirstColor() {
    StartRoutine(Select());
}

engine::Routine InputColor::Select() {
    co_await engine::EndOfFrame{};
    const engine::Transform* parent = transform().Parent();
    // A button taken off its row has no siblings to be the middle of.
    if (parent == nullptr) {
        co_return;
    }
    if (IsMiddleButton(transform().GetSiblingIndex(), static_cast<int>(parent->ChildCount()))) {
        Selected();
    }
}

} // namespace beadloom

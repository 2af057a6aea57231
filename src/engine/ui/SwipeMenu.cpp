/*
 * Shows one page at a time out of a row of pages by moving their common parent, the content,
 * sideways. A drag moves the content directly; its end picks a page by distance or speed and
 * passes it to GoToPage, and Update then glides there. _dragging and _moving decide who sets the
 * position: a drag cancels a glide, and LayoutPages leaves the content alone during either. Pages
 * are numbered from 1, while child indices start at 0.
 */
#include "engine/ui/SwipeMenu.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SwipeMenu::Awake() {
    LayoutPages();
}

void SwipeMenu::SetContent(RectTransform* content) {
    _content = content;
    LayoutPages();
}

int SwipeMenu::PageCount() const {
    const RectTransform* c = _content.Get();
    return c == nullptr ? 0 : static_cast<int>(c->gameObject().transform().ChildCount());
}

void SwipeMenu::LayoutPages() {
    RectTransform* c = _content.Get();
    if (c == nullptr) {
        return;
    }
    Transform& t = c->gameObject().transform();
    for (size_t i = 0; i < t.ChildCount(); ++i) {
        // A child without a RectTransform is not placed but still uses up its index, so it leaves
        // a gap and counts as a page.
        if (RectTransform* page = RectTransform::Find(t.GetChild(i)->gameObject())) {
            page->SetAnchoredPosition({static_cast<float>(i) * pageWidth, page->AnchoredPosition().y});
        }
    }
    // The inner max keeps the upper bound at 1 when there are no pages; std::clamp needs bounds in
    // order.
    _page = std::clamp(_page, 1, std::max(1, PageCount()));
    if (!_dragging && !_moving) {
        SetContentX(TargetX(_page));
    }
}

float SwipeMenu::ContentX() const {
    const RectTransform* c = _content.Get();
    return c == nullptr ? 0.0f : c->AnchoredPosition().x;
}

void SwipeMenu::SetContentX(float x) {
    if (RectTransform* c = _content.Get()) {
        c->SetAnchoredPosition({x, c->AnchoredPosition().y});
    }
}

void SwipeMenu::GoToPage(int page, bool animate) {
    const int count = PageCount();
    if (count == 0) {
        return;
    }
    page = std::clamp(page, 1, count);
    // Listeners hear of a change of page before the content moves. Snapping back to the current
    // page calls nothing.
    if (page != _page) {
        _page = page;
        onPageStartedChanging.Invoke(page);
    }
    if (animate) {
        _moving = true;
    } else {
        _moving = false;
        SetContentX(TargetX(_page));
    }
}

bool SwipeMenu::LocalPointer(const PointerEventData& data, float& x) const {
    const RectTransform* c = _content.Get();
    if (c == nullptr || data.eventSystem == nullptr) {
        return false;
    }
    const RectTransform* parent = c->ParentRect();
    glm::vec2 local;
    // Measured in the parent's space, which stays put while the content is dragged; in the
    // content's own space its movement would alter the reading.
    if (!data.eventSystem->ScreenPointToLocalPoint(parent != nullptr ? *parent : *c, data.position, local)) {
        return false;
    }
    x = local.x;
    return true;
}

void SwipeMenu::OnBeginDrag(PointerEventData& data) {
    if (!IsActiveAndEnabled() || _content.Get() == nullptr) {
        return;
    }
    // Starting from the press position counts the distance covered before the drag was recognised.
    PointerEventData atPress = data;
    atPress.position = data.pressPosition;
    if (!LocalPointer(atPress, _pointerStart)) {
        return;
    }
    _contentStart = ContentX();
    _lastX = _contentStart;
    _speed = 0.0f;
    _dragging = true;
    _moving = false;
}

void SwipeMenu::OnDrag(PointerEventData& data) {
    float x = 0.0f;
    if (!_dragging || !LocalPointer(data, x)) {
        return;
    }
    // The content may be pulled a quarter of a page past either end; with a pageWidth of 800 that
    // is 200 units.
    const float lowest = TargetX(std::max(1, PageCount())) - pageWidth * 0.25f;
    const float next = std::clamp(_contentStart + (x - _pointerStart), lowest, pageWidth * 0.25f);
    const float dt = Time::UnscaledDeltaTime();
    if (dt > 0.0f) {
        _speed = (next - _lastX) / dt;
    }
    _lastX = next;
    SetContentX(next);
}

void SwipeMenu::OnEndDrag(PointerEventData& /*data*/) {
    if (!_dragging) {
        return;
    }
    _dragging = false;
    const float moved = (ContentX() - TargetX(_page)) / pageWidth; // > 0: towards earlier pages
    int target = _page;
    // The target may be one past either end; GoToPage clamps it, so on the last page a forward
    // swipe glides back.
    if (moved < -swipeThreshold || _speed < -flickSpeed) {
        target = _page + 1;
    } else if (moved > swipeThreshold || _speed > flickSpeed) {
        target = _page - 1;
    }
    GoToPage(target, true);
}

void SwipeMenu::Update() {
    if (!_moving || _dragging) {
        return;
    }
    const float target = TargetX(_page);
    const float x = ContentX();
    // An exponential share makes the glide independent of frame rate: two steps of half the time
    // cover as much as one full step.
    const float step = 1.0f - std::exp(-snapRate * Time::UnscaledDeltaTime());
    float next = x + (target - x) * step;
    // The approach alone would never quite arrive, so the last half unit is jumped and the glide
    // ends.
    if (std::abs(target - next) < 0.5f) {
        next = target;
        _moving = false;
    }
    SetContentX(next);
}

} // namespace engine

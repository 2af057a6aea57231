/*
 * Moves a content rect inside a viewport by dragging, wheel, code or gliding. These ways meet in
 * MoveContentTo, which holds locked axes still and corrects the position so that the content
 * leaves no gap at the view's edges. Drag events only place the content; LateUpdate measures the
 * speed from frame to frame, lets it glide after release and reports changes. Bounds are compared
 * in the viewport's space.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSpace.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

constexpr float kStopSpeed = 1.0f; // canvas units per second below which a glide ends

} // namespace

void ScrollRect::Awake() {
    // Comes first because Viewport falls back to this object's own rect when none is set. Setting
    // the viewport to itself then ensures that it has a mask.
    RectTransform::Of(gameObject());
    SetViewport(_viewport.Get());
}

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* v = _viewport.Get()) {
        return v;
    }
    return RectTransform::Find(gameObject());
}

void ScrollRect::SetViewport(RectTransform* viewport) {
    _viewport = viewport;
    if (RectTransform* v = Viewport(); v != nullptr && v->gameObject().GetComponent<RectMask>() == nullptr) {
        v->gameObject().AddComponent<RectMask>();
    }
}

// Drops the drag and the glide, so that neither resumes when the component is enabled again.
void ScrollRect::OnDisable() {
    _dragging = false;
    _velocity = {0.0f, 0.0f};
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    const RectTransform* v = Viewport();
    if (v == nullptr) {
        return {};
    }
    const Rect r = v->GetRect();
    return {r.Min(), r.Max()};
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    const RectTransform* c = _content.Get();
    const RectTransform* v = Viewport();
    if (c == nullptr || v == nullptr) {
        return {};
    }
    const Rect box = UiSpace::BoundsInCanvas(UiSpace::Between(*c, *v), c->GetRect());
    Bounds b{box.Min(), box.Max()};
    const Bounds view = ViewBounds();
    const glm::vec2 pivot = c->Pivot();
    for (int axis = 0; axis < 2; ++axis) {
        // Content smaller than the view is treated as exactly as large, with the spare room shared
        // out by its pivot. With a view of 300, content of 100 and pivot.y 1, all 200 goes below,
        // so clamping holds the content at the top.
        const float excess = (view.max[axis] - view.min[axis]) - (b.max[axis] - b.min[axis]);
        if (excess > 0.0f) {
            b.min[axis] -= excess * pivot[axis];
            b.max[axis] += excess * (1.0f - pivot[axis]);
        }
    }
    return b;
}

// Returns the correction to add after moving by delta, not the clamped move. With a view of 0 to
// 100 and content of 0 to 300, a delta of 20 leaves a gap at the low side and yields -20.
glm::vec2 ScrollRect::ClampOffset(glm::vec2 delta) const {
    const Bounds view = ViewBounds();
    Bounds content = ContentBounds();
    content.min += delta;
    content.max += delta;
    glm::vec2 offset{0.0f};
    const bool axes[2] = {horizontal, vertical};
    for (int a = 0; a < 2; ++a) {
        if (!axes[a]) {
            continue;
        }
        if (content.min[a] > view.min[a]) {
            offset[a] = view.min[a] - content.min[a];
        } else if (content.max[a] < view.max[a]) {
            offset[a] = view.max[a] - content.max[a];
        }
    }
    return offset;
}

// Returns the position actually reached, from which LateUpdate can tell that an edge stopped the
// glide.
glm::vec2 ScrollRect::MoveContentTo(glm::vec2 position) {
    RectTransform* c = _content.Get();
    if (c == nullptr) {
        return position;
    }
    const glm::vec2 current = c->AnchoredPosition();
    if (!horizontal) {
        position.x = current.x;
    }
    if (!vertical) {
        position.y = current.y;
    }
    // Offsets are in viewport space; the content's parent is the viewport (or lies flat in it).
    position += ClampOffset(position - current);
    if (position != current) {
        c->SetAnchoredPosition(position);
    }
    return position;
}

glm::vec2 ScrollRect::NormalizedPosition() const {
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    glm::vec2 n{0.0f};
    for (int a = 0; a < 2; ++a) {
        const float range = (content.max[a] - content.min[a]) - (view.max[a] - view.min[a]);
        if (range > 1e-4f) {
            // 0 means the left or lower edges meet, 1 the right or upper ones. With a view of 0 to
            // 100 and content of -50 to 250 the range is 200 and the result 0.25. An axis with
            // nothing to scroll reports 0.
            n[a] = std::clamp((view.min[a] - content.min[a]) / range, 0.0f, 1.0f);
        }
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(glm::vec2 position) {
    RectTransform* c = _content.Get();
    if (c == nullptr) {
        return;
    }
    const Bounds view = ViewBounds();
    const Bounds content = ContentBounds();
    glm::vec2 target = c->AnchoredPosition();
    for (int a = 0; a < 2; ++a) {
        const float range = (content.max[a] - content.min[a]) - (view.max[a] - view.min[a]);
        if (range > 1e-4f) {
            // The reverse of NormalizedPosition: 0.25 of a range of 200 puts the content's low
            // edge 50 below the view's. The target then shifts by the distance still missing.
            const float wantMin = view.min[a] - std::clamp(position[a], 0.0f, 1.0f) * range;
            target[a] += wantMin - content.min[a];
        }
    }
    const bool h = horizontal;
    const bool v = vertical;
    horizontal = vertical = true; // code may set an axis the player cannot drag
    MoveContentTo(target);
    horizontal = h;
    vertical = v;
    // A glide still under way would carry the content off the position just set.
    _velocity = {0.0f, 0.0f};
}

bool ScrollRect::LocalPointer(const PointerEventData& data, glm::vec2& out) const {
    const RectTransform* c = _content.Get();
    if (c == nullptr || data.eventSystem == nullptr) {
        return false;
    }
    const RectTransform* parent = c->ParentRect();
    // Measured in the parent's space, because the content's own space moves along with it and
    // would distort the drag distance.
    return data.eventSystem->ScreenPointToLocalPoint(parent != nullptr ? *parent : *c, data.position, out);
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!IsActiveAndEnabled() || _content.Get() == nullptr) {
        return;
    }
    // From the press, not from where the drag threshold was passed: the content stays under the
    // finger.
    PointerEventData atPress = data;
    atPress.position = data.pressPosition;
    // When the pointer cannot be mapped, no drag starts and OnDrag ignores the moves that follow.
    if (!LocalPointer(atPress, _pointerStart)) {
        return;
    }
    _contentStart = _content->AnchoredPosition();
    _velocity = {0.0f, 0.0f};
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || !IsActiveAndEnabled() || _content.Get() == nullptr) {
        return;
    }
    glm::vec2 local;
    if (!LocalPointer(data, local)) {
        return;
    }
    // Counted from the start of the drag, not added up move by move. If the content stops after 30
    // units while the pointer goes 80, it stays at the edge until the pointer is back within 30.
    MoveContentTo(_contentStart + (local - _pointerStart));
}

void ScrollRect::OnEndDrag(PointerEventData& /*data*/) {
    // The velocity is kept on purpose: LateUpdate turns it into the glide.
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    RectTransform* c = _content.Get();
    if (!IsActiveAndEnabled() || c == nullptr || _dragging) {
        return;
    }
    // Screen y points down, the wheel's y away from the user: turning it away shows what lies
    // above (or, sideways, to the left).
    glm::vec2 delta(-data.scrollDelta.x, -data.scrollDelta.y);
    // With a single scrolling axis, a wheel turned mainly along the other one drives it. In a
    // horizontal list, turning the wheel towards the user (y -1) moves the content left and shows
    // what lies to the right.
    if (horizontal && !vertical && std::abs(data.scrollDelta.y) > std::abs(data.scrollDelta.x)) {
        delta = {data.scrollDelta.y, 0.0f};
    } else if (vertical && !horizontal && std::abs(data.scrollDelta.x) > std::abs(data.scrollDelta.y)) {
        delta = {0.0f, data.scrollDelta.x};
    }
    _velocity = {0.0f, 0.0f};
    MoveContentTo(c->AnchoredPosition() + delta * scrollSensitivity);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = _content.Get();
    if (c == nullptr) {
        return;
    }
    const float dt = Time::UnscaledDeltaTime();
    glm::vec2 position = c->AnchoredPosition();
    if (!_dragging && dt > 0.0f) {
        if (inertia) {
            // decelerationRate is the share of speed left after one second, whatever the frame
            // rate. At 0.25, a speed of 400 is 200 after half a second and 100 after a whole one.
            const float keep = std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), dt);
            for (int a = 0; a < 2; ++a) {
                _velocity[a] *= keep;
                // The decay alone approaches 0 without reaching it, so slow remainders are cut
                // off.
                if (std::abs(_velocity[a]) < kStopSpeed) {
                    _velocity[a] = 0.0f;
                }
            }
        } else {
            _velocity = {0.0f, 0.0f};
        }
        const glm::vec2 wanted = position + _velocity * dt;
        // Runs at zero velocity too, which pulls the content back to the edges after it or the
        // viewport changed size.
        const glm::vec2 moved = MoveContentTo(wanted);
        for (int a = 0; a < 2; ++a) {
            if (moved[a] != wanted[a]) {
                _velocity[a] = 0.0f; // met an edge
            }
        }
        position = moved;
    } else if (_dragging && inertia && dt > 0.0f && _hasPrevious) {
        const glm::vec2 frameVelocity = (position - _previousPosition) / dt;
        // Moves part of the way to this frame's speed, which evens out jerky input: at dt 0.02 a
        // fifth of the gap, so from 0 towards 500 gives 100. The cap at 1 prevents overshooting in
        // long frames. A pointer held still lets the speed fade before release.
        _velocity += (frameVelocity - _velocity) * std::min(1.0f, dt * 10.0f);
    }

    const Bounds content = ContentBounds();
    const Bounds view = ViewBounds();
    // The first frame only records values. Bounds are compared as well, since a resize can change
    // the normalized position while the content stays put.
    if (_hasPrevious &&
        (position != _previousPosition || !(content == _previousContent) || !(view == _previousView))) {
        onValueChanged.Invoke(NormalizedPosition());
    }
    // Holds the position from before the callback, so a move made by a listener is noticed and
    // reported in the next frame.
    _previousPosition = position;
    _previousContent = content;
    _previousView = view;
    _hasPrevious = true;
}

} // namespace engine

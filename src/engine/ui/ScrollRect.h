#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/UiEvent.h"

#include <glm/vec2.hpp>

namespace engine {

class RectTransform;

// A scroll view: the content (a child of the viewport, normally larger than it) is dragged
// inside the viewport, which clips it (the viewport gets a RectMask). Movement is clamped: the
// content's edges never come inside the viewport's, and content smaller than the viewport stays
// where its pivot puts it. Released with speed, the content glides on and slows down
// (decelerationRate is the share of the speed left after one second, real time) until it stops
// or meets an edge.
//
// Normalized position, per axis 0..1: 0 shows the content's left (bottom) edge, 1 its right
// (top) edge; 0 on an axis where the content does not exceed the viewport. onValueChanged is
// called from LateUpdate, with the normalized position, in every frame in which the content's
// position or size or the viewport's size changed (from a drag, the glide or code).
//
// Drags started on a button inside the content scroll the view and cancel that button's click.
// The mouse wheel over the view scrolls it by scrollSensitivity canvas units a notch; on a view
// that scrolls sideways only, the wheel's usual up/down turn scrolls it sideways (away from the
// user shows more of the left).
class ScrollRect final : public Component, public PointerHandler {
public:
    ScrollRect() : PointerHandler(kDrag | kScroll) {}

    bool horizontal = true;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 60.0f; // canvas units per wheel notch
    UiEvent<glm::vec2> onValueChanged;

    RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = content; }
    // The clipping area; its own RectTransform when none is set.
    RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport);

    glm::vec2 NormalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, NormalizedPosition().y}); }
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({NormalizedPosition().x, y}); }

    // Content speed in its parent's units per second.
    glm::vec2 Velocity() const { return _velocity; }
    void StopMovement() { _velocity = {0.0f, 0.0f}; }
    bool IsDragging() const { return _dragging; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        glm::vec2 min{0.0f};
        glm::vec2 max{0.0f};
        friend bool operator==(const Bounds&, const Bounds&) = default;
    };
    Bounds ViewBounds() const;
    // The content's bounds in the viewport's space, widened to the viewport's size where it is
    // smaller (around the content's pivot).
    Bounds ContentBounds() const;
    // How far the content must move (in viewport space) to respect the edges if it were moved by
    // `delta` first.
    glm::vec2 ClampOffset(glm::vec2 delta) const;
    // Moves the content's anchored position to `position`, clamped; returns the clamped one.
    glm::vec2 MoveContentTo(glm::vec2 position);
    bool LocalPointer(const PointerEventData& data, glm::vec2& out) const;

    Handle<RectTransform> _content;
    Handle<RectTransform> _viewport;
    glm::vec2 _velocity{0.0f};
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _previousPosition{0.0f};
    Bounds _previousContent;
    Bounds _previousView;
    bool _dragging = false;
    bool _hasPrevious = false;
};

} // namespace engine

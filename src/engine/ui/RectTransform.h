#pragma once

#include "engine/Component.h"
#include "engine/render/Rect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <array>
#include <cstdint>

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class HorizontalLayoutGroup;
class RectMask;

// The layout rectangle of a UI element, a component beside its Transform.
//
// Units are canvas units (the canvas's reference resolution, 1080 x 1920 for a full screen), x to
// the right and y up, like the Transform. The element's rect is computed from its parent's rect:
//   anchorMin / anchorMax  fractions (0..1) of the parent's rect; equal anchors pin the element to
//                          one point, different ones stretch it with the parent;
//   sizeDelta              the rect's size minus the distance between the anchors (its size when
//                          the anchors are one point);
//   pivot                  the point of the rect (fractions of its size) that the element's
//                          Transform sits on, and about which it rotates and scales;
//   anchoredPosition       where the pivot sits, relative to the point of the anchor area at the
//                          pivot's fractions.
//
// The RectTransform owns the x and y of its Transform's local position: each layout pass writes
// anchorReference + anchoredPosition there (z is left alone), so world positions of UI elements
// are right for game code. When something else moved the Transform since (SetPosition, a
// reparent that kept the world position), the move is adopted into anchoredPosition. An element
// whose parent has no RectTransform (a canvas at the root, a world-space canvas) does not touch
// its Transform: its anchoredPosition is its local position and its rect is sizeDelta around the
// pivot.
//
// The Transform's local rotation and scale apply when drawing and hit testing (rotation and scale
// turn about the pivot). DrawScale is a further factor for press feedback that only drawing and
// hit testing see.
class RectTransform final : public Component {
public:
    glm::vec2 AnchorMin() const { return _anchorMin; }
    glm::vec2 AnchorMax() const { return _anchorMax; }
    glm::vec2 Pivot() const { return _pivot; }
    glm::vec2 SizeDelta() const { return _sizeDelta; }
    glm::vec2 AnchoredPosition() const;

    // Each setter lays this element and its descendants out again at once.
    void SetAnchorMin(glm::vec2 v);
    void SetAnchorMax(glm::vec2 v);
    void SetAnchors(glm::vec2 min, glm::vec2 max);
    void SetPivot(glm::vec2 v);
    void SetSizeDelta(glm::vec2 v);
    void SetAnchoredPosition(glm::vec2 v);
    // Sets sizeDelta so that the rect has this size with the current anchors.
    void SetSize(glm::vec2 size);
    // Anchors at one point (fractions of the parent) with this size and offset.
    void Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 anchoredPosition = {0, 0});
    // Stretches over the parent's rect: anchors 0..1, sizeDelta 0, anchoredPosition 0.
    void FillParent();

    // The rect in the element's own space: x, y are its lower-left (minimum) corner relative to the
    // pivot, y up, canvas units.
    Rect GetRect() const;
    glm::vec2 Size() const { return {GetRect().width, GetRect().height}; }

    // The rect's corners in world space through the Transform (DrawScale not included): lower
    // left, upper left, upper right, lower right.
    std::array<glm::vec3, 4> GetWorldCorners() const;

    float DrawScale() const { return _drawScale; }
    void SetDrawScale(float scale) { _drawScale = scale; }

    // The RectTransform of the parent object, if it has one.
    RectTransform* ParentRect() const;

    // Writes the local positions of this element and its descendants again (after a change the
    // setters did not see, such as a new parent). Layout groups are not run: see LayoutRebuilder.
    void UpdateLayout();

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);
    // The object's RectTransform or null; cheaper than GetComponent (no dynamic cast).
    static RectTransform* Find(const GameObject& object);

    // The UI components on this object, looked up again only when its list of components changes
    // (the UI passes ask for them on every element in every frame). Null where there is none;
    // graphic is the first Graphic. The pointers are valid until the list changes.
    struct Siblings {
        Graphic* graphic = nullptr;
        Canvas* canvas = nullptr;
        CanvasGroup* canvasGroup = nullptr;
        HorizontalLayoutGroup* layoutGroup = nullptr;
        RectMask* rectMask = nullptr;
    };
    const Siblings& UiSiblings() const;

    // The rect computed from a parent rect (parent's own space), without touching anything.
    Rect RectIn(const Rect& parentRect) const;
    // The point of the parent's rect, in the parent's space, that anchoredPosition is measured from.
    glm::vec2 AnchorReference(const Rect& parentRect) const;
    // Local matrix from the element's space to its parent's: the Transform's local position,
    // rotation and scale, times DrawScale.
    glm::mat4 LocalMatrix() const;

private:
    friend class HorizontalLayoutGroup;
    friend class UiTree;
    friend class Canvas;

    // Writes the Transform's local x, y from parentRect (null: no parent rect, leave it alone).
    void ApplyLocal(const Rect* parentRect);
    // ApplyLocal for this element, then its descendants; with runGroups layout groups position
    // their children first.
    void ApplySubtree(const Rect* parentRect, bool runGroups);
    void ApplyFromParent(bool runGroups);

    glm::vec2 _anchorMin{0.5f, 0.5f};
    glm::vec2 _anchorMax{0.5f, 0.5f};
    glm::vec2 _pivot{0.5f, 0.5f};
    glm::vec2 _sizeDelta{100.0f, 100.0f};
    glm::vec2 _anchoredPosition{0.0f, 0.0f};
    glm::vec2 _written{0.0f, 0.0f}; // the local x, y last written to the Transform
    bool _hasWritten = false;
    float _drawScale = 1.0f;
    mutable Siblings _siblings;
    mutable uint64_t _siblingsKey = 0; // identity of the component list they were found in

    friend class LayoutRebuilder;
};

} // namespace engine

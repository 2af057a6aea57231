/*
 * Computes UI rects from anchors, pivot and parent size, and keeps each Transform's local x and y
 * in step with them. Sizes are derived on demand by climbing the parents, while positions are
 * pushed down the tree by ApplySubtree. The last written position is remembered, so a Transform
 * that differs from it counts as moved from outside and its new place is adopted. Setters
 * therefore have to settle such a move before they change what positions are measured from.
 */
#include "engine/ui/RectTransform.h"

#include "engine/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/RectMask.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <typeinfo>

namespace engine {

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* rt = Find(object)) {
        return *rt;
    }
    return object.AddComponent<RectTransform>();
}

RectTransform* RectTransform::Find(const GameObject& object) {
    for (const auto& c : object.Components()) {
        const Component& component = *c;
        // Comparing the exact type is enough because RectTransform is final, and it makes the
        // static cast valid.
        if (typeid(component) == typeid(RectTransform)) {
            return static_cast<RectTransform*>(c.get());
        }
    }
    return nullptr;
}

const RectTransform::Siblings& RectTransform::UiSiblings() const {
    // Slot and generation name each component uniquely for all time, so the key changes with
    // any addition or removal (even one that reuses an address).
    uint64_t key = 1469598103934665603ull;
    const auto& components = gameObject().Components();
    for (const auto& c : components) {
        // Slot goes in the upper 32 bits and generation in the lower. The multiplication after
        // each step makes the order of the components count too.
        key = (key ^ (static_cast<uint64_t>(c->Slot()) << 32 | c->Generation())) * 1099511628211ull;
    }
    if (key != _siblingsKey) {
        _siblingsKey = key;
        // Cleared first, so that no pointer to a removed component survives and the null checks
        // below let the first match win.
        _siblings = {};
        for (const auto& c : components) {
            Component* p = c.get();
            if (_siblings.graphic == nullptr) {
                _siblings.graphic = dynamic_cast<Graphic*>(p);
            }
            if (_siblings.canvas == nullptr) {
                _siblings.canvas = dynamic_cast<Canvas*>(p);
            }
            if (_siblings.canvasGroup == nullptr) {
                _siblings.canvasGroup = dynamic_cast<CanvasGroup*>(p);
            }
            if (_siblings.layoutGroup == nullptr) {
                _siblings.layoutGroup = dynamic_cast<HorizontalLayoutGroup*>(p);
            }
            if (_siblings.rectMask == nullptr) {
                _siblings.rectMask = dynamic_cast<RectMask*>(p);
            }
        }
    }
    return _siblings;
}

// Looks at the direct parent only: a plain Transform in between ends the chain of rects.
RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = transform().Parent();
    return parent == nullptr ? nullptr : Find(parent->gameObject());
}

// In a 400 x 200 parent, anchors (0, 0) to (1, 0) with sizeDelta (-20, 50) give 380 x 50; a
// centred pivot puts the corner at (-190, -25).
Rect RectTransform::RectIn(const Rect& parentRect) const {
    const glm::vec2 size =
        glm::vec2(parentRect.width, parentRect.height) * (_anchorMax - _anchorMin) + _sizeDelta;
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference(const Rect& parentRect) const {
    // The pivot picks the point between the anchors. With anchors 0.25 to 0.75 in a parent
    // spanning -200 to 200, pivot 0 gives -100 and pivot 0.5 gives 0.
    const glm::vec2 anchor = _anchorMin + (_anchorMax - _anchorMin) * _pivot;
    return parentRect.Min() + glm::vec2(parentRect.width, parentRect.height) * anchor;
}

// Nothing is cached: each call climbs to the topmost rect in the chain, so the cost grows with
// depth.
Rect RectTransform::GetRect() const {
    if (const RectTransform* parent = ParentRect()) {
        return RectIn(parent->GetRect());
    }
    return {-_pivot.x * _sizeDelta.x, -_pivot.y * _sizeDelta.y, _sizeDelta.x, _sizeDelta.y};
}

glm::vec2 RectTransform::AnchoredPosition() const {
    const glm::vec3 local = transform().LocalPosition();
    const RectTransform* parent = ParentRect();
    if (parent == nullptr) {
        return {local.x, local.y};
    }
    // Reports an outside move before the next pass has adopted it, without storing anything.
    if (_hasWritten && (local.x != _written.x || local.y != _written.y)) {
        return glm::vec2(local.x, local.y) - AnchorReference(parent->GetRect());
    }
    return _anchoredPosition;
}

void RectTransform::ApplyLocal(const Rect* parentRect) {
    const glm::vec3 local = transform().LocalPosition();
    if (parentRect == nullptr) {
        _anchoredPosition = {local.x, local.y};
        // Forgets the last write, so that a later parent does not make a stale _written look like
        // an outside move.
        _hasWritten = false;
        return;
    }
    const glm::vec2 reference = AnchorReference(*parentRect);
    if (_hasWritten && (local.x != _written.x || local.y != _written.y)) {
        // Moved from outside since the last pass: keep where it was put.
        _anchoredPosition = glm::vec2(local.x, local.y) - reference;
    }
    // With reference 100 and offset 20 the Transform was written at 120. If it is found at 150,
    // the offset became 50 above and the target is 150 again, so the move stands.
    const glm::vec2 target = reference + _anchoredPosition;
    if (target.x != local.x || target.y != local.y) {
        transform().SetLocalPosition({target.x, target.y, local.z});
    }
    _written = target;
    _hasWritten = true;
}

void RectTransform::ApplySubtree(const Rect* parentRect, bool runGroups) {
    ApplyLocal(parentRect);
    if (runGroups) {
        // The group runs after this element is placed and before the loop below, so the children
        // are applied with the positions it gave them.
        if (HorizontalLayoutGroup* group = UiSiblings().layoutGroup; group != nullptr && group->Enabled()) {
            group->Arrange();
        }
    }
    // Derived from the rect handed down, which saves each descendant the climb through GetRect.
    const Rect own = parentRect != nullptr ? RectIn(*parentRect) : GetRect();
    for (Transform* child : transform().Children()) {
        // A child without a RectTransform is passed over together with everything below it.
        if (RectTransform* rt = Find(child->gameObject())) {
            rt->ApplySubtree(&own, runGroups);
        }
    }
}

void RectTransform::ApplyFromParent(bool runGroups) {
    if (const RectTransform* parent = ParentRect()) {
        const Rect parentRect = parent->GetRect();
        ApplySubtree(&parentRect, runGroups);
    } else {
        ApplySubtree(nullptr, runGroups);
    }
}

void RectTransform::UpdateLayout() {
    ApplyFromParent(false);
}

void RectTransform::SetAnchorMin(glm::vec2 v) {
    SetAnchors(v, _anchorMax);
}
void RectTransform::SetAnchorMax(glm::vec2 v) {
    SetAnchors(_anchorMin, v);
}

void RectTransform::SetAnchors(glm::vec2 min, glm::vec2 max) {
    // Adopt an outside move against the old anchors before they change.
    _anchoredPosition = AnchoredPosition();
    _anchorMin = min;
    _anchorMax = max;
    // Marks the present position as known. Otherwise ApplyLocal would measure it against the new
    // anchors and cancel their effect: an offset of 30 with the reference going from 0 to 100 has
    // to end at 130, not stay at 30.
    _written = {transform().LocalPosition().x, transform().LocalPosition().y};
    ApplyFromParent(false);
}

// The pivot shifts the anchor reference when the anchors are apart, so an outside move is settled
// first here as well. The offset is kept and the rect shifts around it: a width of 100 going from
// pivot 0.5 to 0 starts at 0 instead of -50.
void RectTransform::SetPivot(glm::vec2 v) {
    _anchoredPosition = AnchoredPosition();
    _pivot = v;
    _written = {transform().LocalPosition().x, transform().LocalPosition().y};
    ApplyFromParent(false);
}

// Needs no settling first: the anchor reference does not depend on the element's own size, so
// ApplyLocal can adopt an outside move correctly.
void RectTransform::SetSizeDelta(glm::vec2 v) {
    _sizeDelta = v;
    ApplyFromParent(false);
}

void RectTransform::SetAnchoredPosition(glm::vec2 v) {
    if (ParentRect() == nullptr) {
        const glm::vec3 local = transform().LocalPosition();
        transform().SetLocalPosition({v.x, v.y, local.z});
        _anchoredPosition = v;
        return;
    }
    _anchoredPosition = v;
    // Any earlier outside move is given up here; ApplyLocal would otherwise adopt it and overwrite
    // the value just set.
    _written = {transform().LocalPosition().x, transform().LocalPosition().y};
    _hasWritten = true;
    ApplyFromParent(false);
}

void RectTransform::SetSize(glm::vec2 size) {
    glm::vec2 parentSize{0.0f};
    if (const RectTransform* parent = ParentRect()) {
        const Rect r = parent->GetRect();
        parentSize = {r.width, r.height};
    }
    // RectIn solved for sizeDelta: a width of 300 in a 400 wide parent with anchors 0 to 1 needs
    // -100. Without a parent rect it is the size itself.
    SetSizeDelta(size - parentSize * (_anchorMax - _anchorMin));
}

// Sets the fields directly, because going through the setters would run a layout pass for each
// intermediate state.
void RectTransform::Place(glm::vec2 anchor, glm::vec2 size, glm::vec2 anchoredPosition) {
    _anchorMin = anchor;
    _anchorMax = anchor;
    _sizeDelta = size;
    SetAnchoredPosition(anchoredPosition);
}

void RectTransform::FillParent() {
    _anchorMin = {0.0f, 0.0f};
    _anchorMax = {1.0f, 1.0f};
    _sizeDelta = {0.0f, 0.0f};
    SetAnchoredPosition({0.0f, 0.0f});
}

glm::mat4 RectTransform::LocalMatrix() const {
    const Transform& t = transform();
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.LocalPosition());
    m *= glm::mat4_cast(t.LocalRotation());
    // Points are scaled first, then rotated, then moved, all about the pivot, which is the origin
    // of the element's space.
    return glm::scale(m, t.LocalScale() * _drawScale);
}

std::array<glm::vec3, 4> RectTransform::GetWorldCorners() const {
    const Rect r = GetRect();
    const Transform& t = transform();
    return {t.TransformPoint({r.x, r.y, 0.0f}), t.TransformPoint({r.x, r.YMax(), 0.0f}),
            t.TransformPoint({r.XMax(), r.YMax(), 0.0f}), t.TransformPoint({r.XMax(), r.y, 0.0f})};
}

} // namespace engine

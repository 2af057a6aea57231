/*
 * Lays a group's children out in a row in two passes. The first measures the children and sums
 * their widths, and the group may then resize itself to fit them; the second walks a cursor from
 * left to right, pins each child to the group's upper-left corner and applies its position. The
 * passes must stay apart because alignment needs the whole row's width and the group's final rect
 * before the first child is placed.
 */
#include "engine/ui/HorizontalLayoutGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

#include <vector>

namespace engine {

namespace {

float AlignX(ChildAlignment a) {
    switch (a) {
    case ChildAlignment::UpperLeft:
    case ChildAlignment::MiddleLeft:
    case ChildAlignment::LowerLeft: return 0.0f;
    case ChildAlignment::UpperCenter:
    case ChildAlignment::MiddleCenter:
    case ChildAlignment::LowerCenter: return 0.5f;
    default: return 1.0f;
    }
}

// 0 for the top, 1 for the bottom.
float AlignY(ChildAlignment a) {
    switch (a) {
    case ChildAlignment::UpperLeft:
    case ChildAlignment::UpperCenter:
    case ChildAlignment::UpperRight: return 0.0f;
    case ChildAlignment::MiddleLeft:
    case ChildAlignment::MiddleCenter:
    case ChildAlignment::MiddleRight: return 0.5f;
    default: return 1.0f;
    }
}

} // namespace

void HorizontalLayoutGroup::Awake() {
    RectTransform::Of(gameObject());
}

void HorizontalLayoutGroup::Arrange() {
    RectTransform& self = RectTransform::Of(gameObject());
    std::vector<RectTransform*> children;
    for (Transform* child : transform().Children()) {
        GameObject& go = child->gameObject();
        // Tests the child's own active flag, so a group under an inactive ancestor can still be
        // arranged.
        if (!go.ActiveSelf() || go.IsDestroyQueued()) {
            continue;
        }
        if (RectTransform* rt = RectTransform::Find(go)) {
            children.push_back(rt);
        }
    }
    const float n = static_cast<float>(children.size());
    // There is one gap fewer than there are children; without the empty case, no children would
    // give a negative spacing.
    const float totalSpacing = children.empty() ? 0.0f : spacing * (n - 1.0f);

    // Child sizes before placing: own sizes are measured against this group's current rect.
    Rect rect = self.GetRect();
    std::vector<glm::vec2> sizes;
    sizes.reserve(children.size());
    float innerW = rect.width - padding.left - padding.right;
    const float innerH = rect.height - padding.top - padding.bottom;
    float childrenW = 0.0f;
    for (RectTransform* c : children) {
        glm::vec2 s = glm::vec2(c->RectIn(rect).width, c->RectIn(rect).height);
        if (controlChildWidth && !fitWidthToChildren) {
            // An inner width of 300 with three children and spacing 15 leaves 300 - 30 = 270, so
            // each child gets 90.
            s.x = n > 0.0f ? (innerW - totalSpacing) / n : 0.0f;
        }
        if (controlChildHeight) {
            s.y = innerH;
        }
        sizes.push_back(s);
        childrenW += s.x;
    }
    const float rowW = childrenW + totalSpacing;
    if (fitWidthToChildren) {
        const float want = rowW + padding.left + padding.right;
        if (want != rect.width) {
            glm::vec2 parentSize{0.0f};
            if (const RectTransform* parent = self.ParentRect()) {
                const Rect pr = parent->GetRect();
                parentSize = {pr.width, pr.height};
            }
            // A rect's width is sizeDelta plus the parent's width times the anchor span, so that
            // share is taken off. For a wanted width of 500 in a 400 wide parent with anchors 0 to
            // 0.5, sizeDelta.x becomes 300.
            self._sizeDelta.x = want - parentSize.x * (self._anchorMax.x - self._anchorMin.x);
            // Read again because resizing about the pivot can move the left edge as well as the
            // width; the height is unaffected, so innerH stays valid.
            rect = self.GetRect();
            innerW = rect.width - padding.left - padding.right;
        }
    }

    // The slack goes left of the row in proportion: 100 spare units centred shift it by 50. A row
    // wider than the group has negative slack, so a centred one sticks out equally on both sides.
    float x = rect.x + padding.left + (innerW - rowW) * AlignX(childAlignment);
    const float top = rect.YMax() - padding.top;
    for (size_t i = 0; i < children.size(); ++i) {
        RectTransform& c = *children[i];
        const glm::vec2 s = sizes[i];
        const float y0 = top - (innerH - s.y) * AlignY(childAlignment); // child's top edge
        // Y points up, so the pivot lies below the child's top edge. With an inner height of 100,
        // a middle-aligned child 60 high has its top edge 20 down and a central pivot 50 down.
        const glm::vec2 pivotPos{x + c._pivot.x * s.x, y0 - (1.0f - c._pivot.y) * s.y};
        c._anchorMin = {0.0f, 1.0f};
        c._anchorMax = {0.0f, 1.0f};
        c._sizeDelta = s;
        const glm::vec2 reference = c.AnchorReference(rect);
        // pivotPos is in the group's space; taking off the anchor's reference point makes it
        // relative to the corner set above.
        c._anchoredPosition = pivotPos - reference;
        // The group decides the position: an earlier outside move is not adopted.
        c._written = {c.transform().LocalPosition().x, c.transform().LocalPosition().y};
        c._hasWritten = true;
        c.ApplyLocal(&rect);
        x += s.x + spacing;
    }
}

} // namespace engine

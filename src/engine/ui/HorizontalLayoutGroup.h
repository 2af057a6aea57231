#pragma once

#include "engine/Component.h"

#include <glm/vec2.hpp>

namespace engine {

class RectTransform;

// Where a layout group puts its children inside its padded rect when they do not fill it.
enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Lines up the active children of its object from left to right, in sibling order, inside the
// object's rect less the padding, `spacing` canvas units apart. It sets each child's anchors to
// the upper-left corner and writes its anchoredPosition (and its size where it controls it);
// children's pivots are kept.
//
//   controlChildWidth   children share the padded width equally (less the spacing); otherwise
//                       each keeps its own width;
//   controlChildHeight  each child gets the padded height; otherwise keeps its own;
//   fitWidthToChildren  the group's own width becomes padding + children + spacing (the content
//                       of a horizontal scroll view grows with its children); not together with
//                       controlChildWidth.
// The row as a whole is placed by childAlignment's horizontal part, each child in the padded
// height by its vertical part. Children queued for destruction are left out.
//
// The arrangement runs in every UI layout pass (before input and before drawing) and on demand
// with LayoutRebuilder::ForceRebuildLayoutImmediate.
class HorizontalLayoutGroup final : public Component {
public:
    Padding padding;
    float spacing = 0.0f;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool fitWidthToChildren = false;

    // Positions the children now (their own subtrees are not laid out; see LayoutRebuilder).
    void Arrange();

protected:
    void Awake() override;
};

} // namespace engine

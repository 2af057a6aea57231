#pragma once

namespace engine {

class RectTransform;

// On-demand layout. The UI lays itself out in every pass before input and before drawing; call
// this when code needs final positions in the middle of a frame (after creating the buttons of a
// row, say).
class LayoutRebuilder {
public:
    // Runs the layout groups of `rect` and its descendants (each before its children) and writes
    // every local position of that subtree, now.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
};

} // namespace engine

/*
 * Starts RectTransform's layout pass at once, with layout groups included.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    rect.ApplyFromParent(true);
}

} // namespace engine

/*
 * Fits the palette row to its viewport each frame by scaling it, and shows a faded edge on a side
 * that can still be scrolled to. LateUpdate calls Fit, which takes the scale from FitScale and
 * then judges scrolling by the scaled width.
 */
#include "gameplay/InputColorStrip.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

namespace beadloom {

namespace {

// Below this the row and the viewport count as the same width (canvas units).
constexpr float kSlack = 0.5f;

void Show(engine::GameObject* object, bool shown) {
    if (object != nullptr && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}

} // namespace

float InputColorStrip::FitScale(float rowWidth, float viewWidth, float minScale) {
    if (rowWidth <= 0.0f || viewWidth <= 0.0f) {
        return 1.0f;
    }
    // In a viewport 1000 wide, a row of 1250 gets 0.8, one of 2000 stops at a minScale of 0.7, and
    // one of 800 stays at 1. The inner min keeps the lower bound from passing the upper, which
    // std::clamp forbids.
    return std::clamp(viewWidth / rowWidth, std::min(minScale, 1.0f), 1.0f);
}

void InputColorStrip::LateUpdate() {
    Fit();
}

void InputColorStrip::Fit() {
    engine::ScrollRect* view = scroll.Get();
    engine::RectTransform* content = view != nullptr ? view->Content() : nullptr;
    engine::RectTransform* viewport = view != nullptr ? view->Viewport() : nullptr;
    if (content == nullptr || viewport == nullptr) {
        return;
    }
    const float rowWidth = content->GetRect().width; // in the row's own units, before its scale
    const float viewWidth = viewport->GetRect().width;
    const float scale = FitScale(rowWidth, viewWidth, minScale);
    // The live scale is compared too, so a scale changed from elsewhere is put back.
    if (std::abs(scale - _scale) > 1e-4f || std::abs(content->transform().LocalScale().x - scale) > 1e-4f) {
        _scale = scale;
        content->transform().SetLocalScale({scale, scale, 1.0f});
    }
    // A 2000 row at 0.7 is still 1400 wide and scrolls in 1000; 1250 at 0.8 just fits, and kSlack
    // absorbs rounding.
    const bool scrolls = rowWidth * scale > viewWidth + kSlack;
    const float at = view->HorizontalNormalizedPosition();
    Show(leftFade.Get(), scrolls && at > 0.001f);
    Show(rightFade.Get(), scrolls && at < 0.999f);
}

} // namespace beadloom

#pragma once

#include "engine/Component.h"
#include "engine/Handle.h"

namespace engine {
class GameObject;
class RectTransform;
class ScrollRect;
} // namespace engine

namespace beadloom {

// Keeps the palette's row of buttons readable, whatever its length. The row (the scroll view's
// content, laid out at its natural size) is scaled down uniformly until it fits the viewport,
// but never below minScale, so a button stays big enough to tap; a row longer than that scrolls,
// and a faded edge shows on each side where buttons lie out of view. Runs after the layout and
// the scroll view each frame (LateUpdate); the scale takes effect in the next layout.
class InputColorStrip : public engine::Component {
public:
    engine::Handle<engine::ScrollRect> scroll;
    engine::Handle<engine::GameObject> leftFade;
    engine::Handle<engine::GameObject> rightFade;
    float minScale = 0.7f;

    // The row's scale for a row of `rowWidth` in a viewport of `viewWidth` (both > 0).
    static float FitScale(float rowWidth, float viewWidth, float minScale);
    // Updates the row's scale and the faded edges now.
    void Fit();

    float RowScale() const { return _scale; }

protected:
    void LateUpdate() override;

private:
    float _scale = 1.0f;
};

} // namespace beadloom

#pragma once

#include "engine/Component.h"

namespace engine {

// Clips everything below its object to the object's rect: drawing is cut at the rect's edges
// and pointers outside it do not hit the clipped elements. For rotated elements the clip is the
// axis-aligned box around the rect in canvas space. ScrollRect puts one on its viewport.
class RectMask final : public Component {
protected:
    void Awake() override;
};

} // namespace engine

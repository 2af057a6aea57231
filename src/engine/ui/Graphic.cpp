/*
 * Links a graphic to its object's RectTransform and works out its final colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Awake() {
    RectTransform::Of(gameObject());
}

RectTransform& Graphic::rectTransform() const {
    return RectTransform::Of(gameObject());
}

// Group alpha touches the alpha channel alone: colour alpha 0.5, tint alpha 0.5 and group alpha
// 0.5 give 0.125, with the rgb unchanged by the group.
Color Graphic::DrawColor(float groupAlpha) const {
    return {color.r * _tint.r, color.g * _tint.g, color.b * _tint.b, color.a * _tint.a * groupAlpha};
}

} // namespace engine

/*
 * Swings scale and position around a remembered base, computing each frame from that base so that
 * errors do not build up.
 */
#include "gameplay/GentlePulse.h"

#include "engine/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <numbers>

namespace beadloom {

void GentlePulse::OnEnable() {
    // Taken on the first enable only: after a disable in mid-swing, the current scale would
    // otherwise become the new base.
    if (!_hasBase) {
        _baseScale = transform().LocalScale();
        if (const engine::RectTransform* rect = engine::RectTransform::Find(gameObject())) {
            _basePosition = rect->AnchoredPosition();
        }
        _hasBase = true;
    }
    _t = 0.0;
}

void GentlePulse::Update() {
    if (period <= 0.0f) {
        return;
    }
    _t += engine::Time::UnscaledDeltaTime();
    // With the default period, 0.3 s gives wave 1 and scale 1.06, and 0.9 s gives -1 and 0.94.
    const float wave = static_cast<float>(std::sin(2.0 * std::numbers::pi * _t / period));
    transform().SetLocalScale(_baseScale * (1.0f + scaleAmplitude * wave));
    if (bob.x != 0.0f || bob.y != 0.0f) {
        if (engine::RectTransform* rect = engine::RectTransform::Find(gameObject())) {
            rect->SetAnchoredPosition(_basePosition + bob * wave);
        }
    }
}

} // namespace beadloom

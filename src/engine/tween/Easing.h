#pragma once

namespace engine {

// The shape of a tween's progress over its duration.
enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
};

// Easing curves: Evaluate maps progress t in 0..1 to eased progress. Every curve gives exactly 0
// at t = 0 and exactly 1 at t = 1; between them Back and Elastic overshoot (values below 0 or
// above 1). t outside 0..1 is clamped.
class Easing {
public:
    static float Evaluate(Ease ease, float t);
};

} // namespace engine

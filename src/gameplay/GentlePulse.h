#pragma once

#include "engine/Component.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace beadloom {

// A soft, endless breathing motion for inviting UI (the start slide's text, the tutorial hands):
// the object's scale swings by scaleAmplitude around its own scale and, for a UI element, its
// anchored position by bob canvas units around where it was placed, one full swing per `period`
// seconds of real time (it keeps moving while the game is paused).
class GentlePulse : public engine::Component {
public:
    float period = 1.2f;
    float scaleAmplitude = 0.06f;
    glm::vec2 bob{0.0f, 0.0f};

protected:
    void OnEnable() override;
    void Update() override;

private:
    glm::vec3 _baseScale{1.0f};
    glm::vec2 _basePosition{0.0f};
    double _t = 0.0;
    bool _hasBase = false;
};

} // namespace beadloom

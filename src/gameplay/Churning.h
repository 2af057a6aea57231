#pragma once

#include "engine/Component.h"

namespace beadloom {

// Spins its object about its own up axis, through its own position, at churningSpeed degrees per
// second of scaled frame time.
class Churning : public engine::Component {
public:
    float churningSpeed = 90.0f;

protected:
    void Update() override;
};

} // namespace beadloom

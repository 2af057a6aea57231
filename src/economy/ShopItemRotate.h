#pragma once

#include "engine/Component.h"

namespace beadloom {

// Spins its object about its own up axis while active: `rotationSpeed` degrees per second of
// scaled frame time. The shop's tiles put it on the object whose rotation their model view shows.
class ShopItemRotate : public engine::Component {
public:
    float rotationSpeed = 50.0f;

protected:
    void Update() override;
};

} // namespace beadloom

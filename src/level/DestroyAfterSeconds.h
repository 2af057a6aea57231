#pragma once

#include "engine/Component.h"

namespace beadloom {

// Destroys its object after a while: every frame lifeTime loses the frame's duration, and once it
// is 0 or less the object is destroyed (at the end of that frame). A lifeTime of 0 or less goes
// in the first frame.
class DestroyAfterSeconds : public engine::Component {
public:
    float lifeTime = 1.0f; // seconds left (set with the scene or by whoever creates the object)

protected:
    void Update() override;
};

} // namespace beadloom

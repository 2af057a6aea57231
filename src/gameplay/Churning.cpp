#include "gameplay/Churning.h"

#include "engine/Time.h"
#include "engine/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace beadloom {

void Churning::Update() {
    const float degrees = churningSpeed * static_cast<float>(engine::Time::DeltaTime());
    engine::Transform& t = transform();
    // About the local up axis: a rotation applied on the object's own side of its rotation.
    t.SetLocalRotation(t.LocalRotation() *
                       glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace beadloom

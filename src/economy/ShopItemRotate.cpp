/*
 * Turns the object a little each frame about its own Y axis; at 50 degrees per second, a 0.02 s
 * frame adds 1 degree.
 */
#include "economy/ShopItemRotate.h"

#include "engine/Time.h"
#include "engine/Transform.h"

#include <glm/gtc/quaternion.hpp>

namespace beadloom {

void ShopItemRotate::Update() {
    const float degrees = rotationSpeed * engine::Time::DeltaTime();
    engine::Transform& t = transform();
    t.SetLocalRotation(t.LocalRotation() *
                       glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)));
}

} // namespace beadloom

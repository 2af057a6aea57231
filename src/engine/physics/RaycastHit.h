#pragma once

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;

// Whether a query sees trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// One hit of a ray cast. The pointers are valid until the scene changes (the end of the frame
// at the latest); keep a Handle to hold on to them longer.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr; // the body the collider is attached to, if any
    glm::vec3 point{0.0f};          // world space
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f; // from the ray's origin, in world units
};

} // namespace engine

/*
 * Builds a Bullet sphere from the radius and the scale, and invalidates the shape when the radius
 * changes.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>

#include <algorithm>

namespace engine {

void SphereCollider::SetRadius(float radius) {
    _radius = radius;
    InvalidateShape();
}

std::shared_ptr<btCollisionShape> SphereCollider::BuildShape(PhysicsWorld& /*world*/,
                                                             const glm::vec3& scale) {
    const glm::vec3 s = glm::abs(scale);
    // Radius -0.5 with scale (1, -3, 2) gives 0.5 * 3 = 1.5.
    const float r = std::abs(_radius) * std::max({s.x, s.y, s.z});
    return std::shared_ptr<btCollisionShape>(new btSphereShape(r));
}

} // namespace engine

#include "engine/physics/BoxCollider.h"

#include "engine/physics/BulletConvert.h"

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) {
    _size = size;
    InvalidateShape();
}

std::shared_ptr<btCollisionShape> BoxCollider::BuildShape(PhysicsWorld& /*world*/, const glm::vec3& scale) {
    const glm::vec3 half = glm::abs(_size * scale) * 0.5f;
    // Bullet keeps a box's margin inside its extents (and shrinks the margin for thin boxes), so
    // the box collides at exactly its size.
    return std::shared_ptr<btCollisionShape>(new btBoxShape(bullet::ToBt(half)));
}

} // namespace engine

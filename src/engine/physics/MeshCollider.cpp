#include "engine/physics/MeshCollider.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TightConvexHullShape.h"
#include "engine/render/Mesh.h"

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>

#include <cmath>

namespace engine {

namespace {

// A shared hull at a uniform scale; keeps the hull alive as long as it is used.
class ScaledHull final : public btUniformScalingShape {
public:
    ScaledHull(std::shared_ptr<btConvexHullShape> hull, float scale)
        : btUniformScalingShape(hull.get(), scale), _hull(std::move(hull)) {}

private:
    std::shared_ptr<btConvexHullShape> _hull;
};

bool Near(float a, float b) {
    return std::abs(a - b) <= 1e-5f * std::max(1.0f, std::abs(a));
}

} // namespace

void MeshCollider::SetSharedMesh(std::shared_ptr<Mesh> mesh) {
    if (mesh == _mesh) {
        return;
    }
    _mesh = std::move(mesh);
    InvalidateShape();
}

std::shared_ptr<btCollisionShape> MeshCollider::BuildShape(PhysicsWorld& world, const glm::vec3& scale) {
    std::shared_ptr<btConvexHullShape> hull = world.HullFor(_mesh);
    if (!hull) {
        return nullptr;
    }
    const glm::vec3 s = glm::abs(scale);
    if (Near(s.x, 1.0f) && Near(s.y, 1.0f) && Near(s.z, 1.0f)) {
        return hull;
    }
    if (Near(s.x, s.y) && Near(s.x, s.z)) {
        return std::shared_ptr<btCollisionShape>(new ScaledHull(std::move(hull), s.x));
    }
    // Non-uniform scale: this collider gets its own copy of the points.
    auto* own =
        new btConvexHullShape(&hull->getUnscaledPoints()->x(), hull->getNumPoints(), sizeof(btVector3));
    own->setMargin(hull->getMargin());
    own->setLocalScaling(bullet::ToBt(s));
    own->recalcLocalAabb();
    return std::shared_ptr<btCollisionShape>(own);
}

} // namespace engine

#include "engine/physics/MeshCollider.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TightConvexHullShape.h"
#include "engine/physics/TorusShape.h"
#include "engine/render/Mesh.h"

#include <btBulletCollisionCommon.h>
#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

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

// The fitted primitive at a uniform scale; null when it is not centred on the mesh's origin.
btConvexShape* BuildPrimitive(const PrimitiveFit::Result& fit, float scale, float hullMargin) {
    if (glm::length(fit.centre) > 1e-3f * (fit.radius + fit.halfLength + fit.halfExtents.x)) {
        return nullptr;
    }
    const float r = fit.radius * scale;
    const float h = fit.halfLength * scale;
    switch (fit.kind) {
    case PrimitiveFit::Kind::None: return nullptr;
    case PrimitiveFit::Kind::Sphere: return new btSphereShape(r);
    case PrimitiveFit::Kind::Capsule:
        switch (fit.axis) {
        case 0: return new btCapsuleShapeX(r, 2.0f * h);
        case 2: return new btCapsuleShapeZ(r, 2.0f * h);
        default: return new btCapsuleShape(r, 2.0f * h);
        }
    case PrimitiveFit::Kind::Box: {
        // The margin is inside the extents; box against box ignores it (sharp faces and edges).
        const glm::vec3 e = fit.halfExtents * scale;
        auto* box = new btBoxShape(bullet::ToBt(e));
        box->setMargin(std::min(hullMargin, 0.5f * std::min({e.x, e.y, e.z})));
        return box;
    }
    case PrimitiveFit::Kind::Torus:
        // Sphere contacts at the corners of the faceted ring (see TorusShape).
        return new TorusShape(h, r, fit.axis, fit.segments, fit.phase);
    case PrimitiveFit::Kind::Disc: {
        // The flat core outline (a polygon of twelve points) swept by a sphere: its margin is the
        // whole of the thickness.
        std::vector<btVector3> ring;
        for (int i = 0; i < 12; ++i) {
            const float a = 6.2831853f * static_cast<float>(i) / 12.0f;
            glm::vec3 p(0.0f);
            p[(fit.axis + 1) % 3] = h * std::cos(a);
            p[(fit.axis + 2) % 3] = h * std::sin(a);
            ring.push_back(bullet::ToBt(p));
        }
        auto* disc = new TightConvexHullShape(&ring[0].x(), static_cast<int>(ring.size()), sizeof(btVector3));
        disc->setMargin(r);
        disc->recalcLocalAabb();
        return disc;
    }
    }
    return nullptr;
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
    PrimitiveFit::Result fit = world.PrimitiveFor(_mesh);
    if (fit.kind == PrimitiveFit::Kind::Torus &&
        (world.GetSettings().fitPrimitives & PhysicsWorld::FitKinds({PrimitiveFit::Kind::Torus})) == 0) {
        fit.kind = PrimitiveFit::Kind::Disc; // a ring's hull: the same sizes
    }
    const uint32_t kind = 1u << static_cast<uint32_t>(fit.kind);
    if (fit.kind != PrimitiveFit::Kind::None && (world.GetSettings().fitPrimitives & kind) != 0 &&
        Near(s.x, s.y) && Near(s.x, s.z)) {
        // Each collider gets its own primitive at its scale: a few dozen bytes, and no scaling
        // wrapper that would hide the box from the box-box contact generator.
        if (btConvexShape* primitive = BuildPrimitive(fit, s.x, hull->getMargin())) {
            return std::shared_ptr<btCollisionShape>(primitive);
        }
    }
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

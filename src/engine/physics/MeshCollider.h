#pragma once

#include "engine/physics/Collider.h"

#include <memory>

namespace engine {

class Mesh;

// The convex hull of a mesh's vertices, simplified to a few dozen points, so the physical
// shape follows the visible one. Every collider of one mesh in a world shares one hull (600
// beads, one hull); the mesh is shared, not copied. Without a mesh the collider collides with
// nothing.
class MeshCollider final : public Collider {
public:
    const std::shared_ptr<Mesh>& SharedMesh() const { return _mesh; }
    void SetSharedMesh(std::shared_ptr<Mesh> mesh);

protected:
    std::shared_ptr<btCollisionShape> BuildShape(PhysicsWorld& world, const glm::vec3& scale) override;

private:
    std::shared_ptr<Mesh> _mesh;
};

} // namespace engine

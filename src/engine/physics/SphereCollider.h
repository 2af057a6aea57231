#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A sphere of `Radius` (local units, scaled by the largest axis of the world scale), centred on
// `Center`.
class SphereCollider final : public Collider {
public:
    float Radius() const { return _radius; }
    void SetRadius(float radius);

protected:
    std::shared_ptr<btCollisionShape> BuildShape(PhysicsWorld& world, const glm::vec3& scale) override;

private:
    float _radius = 0.5f;
};

} // namespace engine

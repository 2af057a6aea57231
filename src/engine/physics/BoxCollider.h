#pragma once

#include "engine/physics/Collider.h"

namespace engine {

// A box of `Size` (full edge lengths in the object's local units), centred on `Center`.
class BoxCollider final : public Collider {
public:
    glm::vec3 Size() const { return _size; }
    void SetSize(const glm::vec3& size);

protected:
    std::shared_ptr<btCollisionShape> BuildShape(PhysicsWorld& world, const glm::vec3& scale) override;

private:
    glm::vec3 _size{1.0f};
};

} // namespace engine

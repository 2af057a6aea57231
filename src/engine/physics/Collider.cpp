#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"

#include <btBulletCollisionCommon.h>

namespace engine {

Collider::Collider() = default;

Collider::~Collider() {
    // OnDisable runs before destruction, so a collider is never still registered here; this is
    // the last line of defence against a dangling pointer in the world.
    if (_registered && _world != nullptr) {
        _world->Unregister(*this);
    }
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) {
        return;
    }
    _isTrigger = isTrigger;
    InvalidateShape();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
    _material = material;
    InvalidateShape();
}

void Collider::SetCenter(const glm::vec3& center) {
    _center = center;
    InvalidateShape();
}

bool Collider::IsInWorld() const {
    return _registered && !_dirty && (_object != nullptr || (_attachedAsSolid && _shape != nullptr));
}

void Collider::OnEnable() {
    _world = &PhysicsWorld::For(scene());
    _world->Register(*this);
}

void Collider::OnDisable() {
    if (_world != nullptr) {
        _world->Unregister(*this);
    }
}

void Collider::InvalidateShape() {
    if (_registered && _world != nullptr) {
        _world->MarkDirty(*this);
    }
}

} // namespace engine

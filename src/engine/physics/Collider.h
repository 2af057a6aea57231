#pragma once

#include "engine/Component.h"
#include "engine/physics/PhysicsMaterial.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <memory>

class btCollisionObject;
class btCollisionShape;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// A collision shape attached to a game object (the base of BoxCollider, SphereCollider and
// MeshCollider). A solid collider belongs to the nearest Rigidbody on its object or an ancestor
// and moves with it; without one it is static (floor, walls), and may still be moved by moving
// its Transform. A trigger collider takes no part in contacts: it reports the colliders that
// overlap it (OnTriggerEnter / Stay / Exit on the components of both objects, after each fixed
// step).
//
// The shape is placed at the object's world position and rotation, offset by `Center` in the
// object's local space, and scaled by the object's world (lossy) scale. Being registered in the
// scene's PhysicsWorld follows the component's life cycle: it takes part while active and enabled.
class Collider : public Component {
public:
    ~Collider() override;

    bool IsTrigger() const { return _isTrigger; }
    void SetIsTrigger(bool isTrigger);
    const PhysicsMaterial& Material() const { return _material; }
    void SetMaterial(const PhysicsMaterial& material);
    // Offset of the shape's centre in the object's local space.
    glm::vec3 Center() const { return _center; }
    void SetCenter(const glm::vec3& center);

    // The body this collider moves with (null for static colliders). Valid after the world has
    // taken in the latest changes (at the next fixed step or query).
    Rigidbody* AttachedRigidbody() const { return _attachedBody; }
    // True while the collider takes part in its world (active, enabled and with a shape).
    bool IsInWorld() const;

protected:
    Collider();

    void OnEnable() override;
    void OnDisable() override;

    // Builds the shape for a world scale of `scale`, without the centre offset. Null when the
    // collider has nothing to collide with (a MeshCollider without a mesh).
    virtual std::shared_ptr<btCollisionShape> BuildShape(PhysicsWorld& world, const glm::vec3& scale) = 0;
    // Tells the world that the shape must be rebuilt (a size or mesh changed).
    void InvalidateShape();

private:
    friend class PhysicsWorld;

    PhysicsWorld* _world = nullptr;
    Rigidbody* _attachedBody = nullptr;
    std::shared_ptr<btCollisionShape> _shape;
    glm::vec3 _shapeScale{0.0f};
    // Own collision object when the collider is static or a trigger; null when it is part of a
    // body's shape.
    std::unique_ptr<btCollisionObject> _object;
    glm::mat4 _syncedMatrix{0.0f};
    int _syncedLayer = -1;
    bool _registered = false;
    bool _dirty = false;
    bool _attachedAsSolid = false;

    bool _isTrigger = false;
    glm::vec3 _center{0.0f};
    PhysicsMaterial _material;
};

} // namespace engine

#pragma once

#include "engine/Component.h"
#include "engine/physics/PhysicsMaterial.h"

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <memory>
#include <vector>

class btCollisionShape;
class btRigidBody;

namespace engine {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,          // newtons: mass * units / s^2, applied over the next step
    Impulse,        // mass * units / s, applied at once
    VelocityChange, // units / s, applied at once whatever the mass
};

// A rigid body on a game object. Its shape is made of the solid colliders on its object and on
// descendants that have no body of their own.
//
// Dynamic bodies are moved by the simulation: after each fixed step their pose is written to the
// Transform. Setting the Transform of a dynamic body from outside teleports it (its velocity is
// kept). Kinematic bodies follow their Transform each step (also when it moves because a parent
// moves) and push dynamic bodies out of the way with the velocity of that motion; they are not
// moved by contacts or gravity. Switching between the two at run time is allowed at any moment.
//
// The body's pose is its object's world position and rotation; its centre of mass is the
// object's origin. Velocities are in world units per second, angular velocity in radians per
// second about world axes. It takes part in the scene's PhysicsWorld while active and enabled.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return _mass; }
    void SetMass(float mass);
    bool IsKinematic() const { return _isKinematic; }
    void SetIsKinematic(bool isKinematic);
    bool UseGravity() const { return _useGravity; }
    void SetUseGravity(bool useGravity);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& radiansPerSecond);

    // Fraction of the linear / angular velocity lost per second (0..1; Bullet's damping).
    float Drag() const { return _drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return _angularDrag; }
    void SetAngularDrag(float angularDrag);

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    // A sleeping body is not simulated until something strikes it, a kinematic body or trigger
    // moves into it, what it rests on moves away, or it is woken (also by setting a velocity or
    // a force). The world decides when bodies sleep (see its settings).
    void WakeUp();
    void Sleep();
    bool IsSleeping() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    void ApplyDynamics();

    std::unique_ptr<btRigidBody> _body;
    PhysicsWorld* _world = nullptr;
    // The shape in use: a collider's own shape, or a compound of all solid colliders.
    std::shared_ptr<btCollisionShape> _shape;
    std::vector<std::shared_ptr<btCollisionShape>> _childShapes;
    // The solid colliders making up the shape; with a compound, child i is _childColliders[i].
    std::vector<Collider*> _solids;
    std::vector<Collider*> _childColliders;
    int _followers = 0; // standalone colliders (triggers) under it, which move with it
    glm::mat4 _syncedMatrix{0.0f};
    uint64_t _syncedVersion = 0; // the Transform's version when _syncedMatrix was taken
    int _layer = 0;
    int _id = 0;
    bool _registered = false;
    bool _dirty = false;
    bool _regather = false;
    bool _inWorld = false;
    bool _wasSleeping = false; // asleep after the previous step (its pose is already written)
    // At rest on its own (see PhysicsWorld::Settings::restPerBody): held as a static body.
    bool _frozen = false;
    // Held by static friction since it was woken from rest (PhysicsWorld::Settings::stickAfterRest).
    bool _stuck = false;
    PhysicsMaterial _material; // of its first solid collider, taken when the body is built
    float _stillTime = 0.0f;   // seconds below the rest speeds
    float _penetration = 0.0f; // deepest contact of the last step (negative: overlap)
    float _sunk = 0.0f;        // how deep it is in a static collider below it (negative)
    float _sunkTime = 0.0f;    // seconds it has been sunk deeper than a body may rest
    bool _supported = false;   // held up by a static collider or a resting body in the last step
    bool _touching = false;    // in contact with any solid in the last step
    // What held it up in the last step, seen from above: each support's point (x, z) and how far
    // its push leans beyond the friction cone (x, z; zero inside the cone).
    std::vector<glm::vec4> _supports;

    float _mass = 1.0f;
    float _drag = 0.0f;
    float _angularDrag = 0.05f;
    bool _isKinematic = false;
    bool _useGravity = true;
};

} // namespace engine

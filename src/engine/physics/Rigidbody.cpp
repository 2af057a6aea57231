/*
 * Keeps one Bullet body in step with the component's fields and passes resting and registration on
 * to the PhysicsWorld. The mass, gravity and drag setters store a value and call ApplyDynamics,
 * which rebuilds mass, damping, flags and gravity from the stored fields, so the order of those
 * calls does not matter. A frozen body is held massless and static, so velocity and force calls
 * have it unfrozen before they act on it.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;

Rigidbody::Rigidbody() {
    // The body exists from construction, still without a shape, so the setters can use _body
    // unchecked.
    btRigidBody::btRigidBodyConstructionInfo info(_mass, nullptr, nullptr, btVector3(0, 0, 0));
    _body.reset(new btRigidBody(info));
}

Rigidbody::~Rigidbody() {
    if (_registered && _world != nullptr) {
        _world->Unregister(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    // Bullet takes a mass of zero to mean a body that cannot be moved, so SetMass(0) stores
    // 0.000001 instead.
    _mass = std::max(mass, 1e-6f);
    ApplyDynamics();
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (_isKinematic == isKinematic) {
        return;
    }
    _isKinematic = isKinematic;
    // A kinematic body's velocity is the one of its scripted motion; a body let go starts at
    // rest instead of flying off with it (set a velocity after this call to throw it).
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    if (_registered && _world != nullptr) {
        _world->MarkDirty(*this, false);
    }
}

void Rigidbody::SetUseGravity(bool useGravity) {
    _useGravity = useGravity;
    ApplyDynamics();
}

glm::vec3 Rigidbody::Velocity() const {
    return ToGlm(_body->getLinearVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (_frozen && _world != nullptr) {
        _world->Unfreeze(*this);
    }
    _body->setLinearVelocity(ToBt(velocity));
    // Setting a velocity does not wake a sleeping Bullet body, which would then stay where it is.
    if (!_isKinematic) {
        _body->activate();
    }
}

glm::vec3 Rigidbody::AngularVelocity() const {
    return ToGlm(_body->getAngularVelocity());
}

void Rigidbody::SetAngularVelocity(const glm::vec3& radiansPerSecond) {
    if (_frozen && _world != nullptr) {
        _world->Unfreeze(*this);
    }
    _body->setAngularVelocity(ToBt(radiansPerSecond));
    if (!_isKinematic) {
        _body->activate();
    }
}

void Rigidbody::SetDrag(float drag) {
    _drag = std::clamp(drag, 0.0f, 1.0f);
    ApplyDynamics();
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    _angularDrag = std::clamp(angularDrag, 0.0f, 1.0f);
    ApplyDynamics();
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (_isKinematic) {
        return;
    }
    // This comes first because Bullet multiplies an impulse by the inverse mass, which is zero
    // while frozen, so the impulse would be lost.
    if (_frozen && _world != nullptr) {
        _world->Unfreeze(*this);
    }
    // With a mass of 2, a vector of length 6 adds 3 units per second as Impulse and 6 as
    // VelocityChange.
    switch (mode) {
    case ForceMode::Force: _body->applyCentralForce(ToBt(force)); break;
    case ForceMode::Impulse: _body->applyCentralImpulse(ToBt(force)); break;
    case ForceMode::VelocityChange: _body->setLinearVelocity(_body->getLinearVelocity() + ToBt(force)); break;
    }
    _body->activate();
}

void Rigidbody::WakeUp() {
    // The activation state has to be tested before activate below overwrites it.
    if (_frozen && _world != nullptr) {
        _world->Unfreeze(*this);
    } else if (_world != nullptr && _body->getActivationState() == ISLAND_SLEEPING) {
        _world->Stick(*this);
    }
    _body->activate(true);
    _wasSleeping = false;
}

void Rigidbody::Sleep() {
    _body->setLinearVelocity(btVector3(0, 0, 0));
    _body->setAngularVelocity(btVector3(0, 0, 0));
    _body->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const {
    return _frozen || _body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() {
    _world = &PhysicsWorld::For(scene());
    _world->Register(*this);
}

void Rigidbody::OnDisable() {
    if (_world != nullptr) {
        _world->Unregister(*this);
    }
}

void Rigidbody::ApplyDynamics() {
    const PhysicsWorld::Settings* s = _world != nullptr ? &_world->GetSettings() : nullptr;
    const float extraLinear = s != nullptr ? s->extraLinearDamping : 0.0f;
    const float extraAngular = s != nullptr ? s->extraAngularDamping : 0.0f;
    // The sums are capped because damping is a fraction: drag 0.9 with 0.3 extra gives 1.
    _body->setDamping(std::min(1.0f, _drag + extraLinear), std::min(1.0f, _angularDrag + extraAngular));

    if (_isKinematic || _frozen) {
        _body->setMassProps(0.0f, btVector3(0, 0, 0));
    } else {
        btVector3 inertia(0, 0, 0);
        // Without a shape the inertia stays zero, which Bullet turns into a zero inverse inertia,
        // so nothing can spin the body.
        if (_body->getCollisionShape() != nullptr) {
            _body->getCollisionShape()->calculateLocalInertia(_mass, inertia);
        }
        _body->setMassProps(_mass, inertia);
    }
    _body->updateInertiaTensor();
    // setMassProps marks a massless body static; a kinematic body must stay kinematic (it is
    // simulated as moving, with infinite mass, and may sleep when it stops). A frozen body is
    // static until it wakes.
    int collisionFlags = _body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT;
    if (_frozen && !_isKinematic) {
        collisionFlags |= btCollisionObject::CF_STATIC_OBJECT;
    }
    if (_isKinematic) {
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        collisionFlags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    }
    _body->setCollisionFlags(collisionFlags);

    int flags = _body->getFlags();
    // The flag keeps Bullet's world from replacing the gravity set below with its own.
    if (_useGravity) {
        flags &= ~BT_DISABLE_WORLD_GRAVITY;
    } else {
        flags |= BT_DISABLE_WORLD_GRAVITY;
    }
    _body->setFlags(flags);
    const glm::vec3 gravity = s != nullptr ? s->gravity : glm::vec3(0.0f, -9.81f, 0.0f);
    // Set after the mass, since Bullet stores gravity as a force worked out from the current mass.
    _body->setGravity(_useGravity && !_isKinematic && !_frozen ? ToBt(gravity) : btVector3(0, 0, 0));
}

} // namespace engine

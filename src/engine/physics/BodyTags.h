#pragma once

// What a Bullet collision object of the physics world stands for; shared by the world's source
// files, not part of the engine's interface.

#include "engine/physics/Rigidbody.h"

#include <btBulletCollisionCommon.h>

namespace engine::physics_detail {

// btCollisionObject::getUserIndex() tells what the user pointer is.
constexpr int kStandaloneTag = 1; // a Collider with its own collision object
constexpr int kBodyTag = 2;       // a Rigidbody

// The body an object stands for if that body is held at rest (static and counted as sleeping).
inline Rigidbody* FrozenBody(const btCollisionObject* o) {
    if (o->getUserIndex() != kBodyTag) {
        return nullptr;
    }
    auto* b = static_cast<Rigidbody*>(o->getUserPointer());
    return b->IsKinematic() ? nullptr : (b->IsSleeping() && o->isStaticObject() ? b : nullptr);
}

} // namespace engine::physics_detail

// Rest per body: a still body held up from below is held in place as a static body until
// something disturbs it; the contact scan that judges support, balance and depth; waking.

#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/BodyTags.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TorusShape.h"

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;
using physics_detail::FrozenBody;
using physics_detail::kBodyTag;
using physics_detail::kStandaloneTag;

namespace {

// A contact holds a body up when its push on the body points upwards by at least this much (the
// cosine of 70 degrees from the vertical) and the surfaces are at most this far apart.
constexpr float kSupportNormal = 0.34f;
constexpr float kSupportDistance = 0.005f;

} // namespace

void PhysicsWorld::Freeze(Rigidbody& b) {
    btRigidBody& rb = *b._body;
    rb.setLinearVelocity(btVector3(0, 0, 0));
    rb.setAngularVelocity(btVector3(0, 0, 0));
    b._frozen = true;
    b.ApplyDynamics();
    rb.setActivationState(ISLAND_SLEEPING);
    DropStaticPairs(rb);
}

void PhysicsWorld::DropStaticPairs(btCollisionObject& object) {
    // Two static objects never touch, yet Bullet keeps their pair, its manifold and its contact
    // points and walks them every step (narrowphase, islands, our contact scans): a settled heap
    // would cost in proportion to its contacts instead of nothing. Pairs of a body at rest with
    // static colliders and other resting bodies go; waking re-adds the body, which finds them again.
    btBroadphaseProxy* proxy = object.getBroadphaseHandle();
    if (proxy == nullptr || !object.hasContactResponse()) {
        return;
    }
    struct Touching final : btBroadphaseAabbCallback {
        const btCollisionObject* self = nullptr;
        std::vector<btBroadphaseProxy*> found;
        bool process(const btBroadphaseProxy* p) override {
            const auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            if (o != self && o->isStaticObject() && o->hasContactResponse()) {
                found.push_back(const_cast<btBroadphaseProxy*>(p));
            }
            return true;
        }
    } touching;
    touching.self = &object;
    _broadphase->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, touching);
    btOverlappingPairCache* pairs = _broadphase->getOverlappingPairCache();
    for (btBroadphaseProxy* other : touching.found) {
        pairs->removeOverlappingPair(proxy, other, _dispatcher.get());
    }
}

void PhysicsWorld::Unfreeze(Rigidbody& b, bool struck) {
    if (!b._frozen) {
        return;
    }
    b._frozen = false;
    b._stillTime = 0.0f;
    b.ApplyDynamics();
    if (b._inWorld) {
        // Re-adding finds again the pairs with static colliders that a resting (static) body
        // does not keep; it also records where it starts moving.
        PullBody(b);
        AddBody(b);
    }
    if (!struck) {
        Stick(b);
    }
    b._body->activate(true);
    b._wasSleeping = false;
}

void PhysicsWorld::WakeFromSleep(btCollisionObject& object) {
    if (object.getUserIndex() == kBodyTag) {
        Stick(*static_cast<Rigidbody*>(object.getUserPointer()));
    }
    object.activate(true);
}

void PhysicsWorld::Stick(Rigidbody& b) {
    // Applied again at every wake: resting (Freeze) put back the body's own damping.
    if (!_settings.stickAfterRest || b._isKinematic) {
        return;
    }
    b._stuck = true;
    btRigidBody& rb = *b._body;
    rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
    rb.setDamping(rb.getLinearDamping(), std::max(rb.getAngularDamping(), _settings.stickAngularDamping));
    const PhysicsMaterial& m = b._material;
    rb.setFriction(m.friction * _settings.stickFrictionScale);
    // A box does not roll; Bullet's rolling rows, taken at one point of its face contacts, would
    // only upset a stack of them.
    if (rb.getCollisionShape() == nullptr || rb.getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
        rb.setRollingFriction(std::max(m.rollingFriction, _settings.stickRollingFriction));
    }
}

void PhysicsWorld::Unstick(Rigidbody& b) {
    b._stuck = false;
    btRigidBody& rb = *b._body;
    if (!_settings.frictionAnchors) {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_HAS_FRICTION_ANCHOR);
    }
    b.ApplyDynamics();
    const PhysicsMaterial& m = b._material;
    rb.setFriction(m.friction);
    rb.setRollingFriction(m.rollingFriction);
}

void PhysicsWorld::RecordDisturbance(const Rigidbody& b) {
    if (!_settings.restPerBody) {
        return;
    }
    const btBroadphaseProxy* proxy = b._body->getBroadphaseHandle();
    if (proxy == nullptr) {
        return;
    }
    _disturbed.push_back(Disturbance{ToGlm(proxy->m_aabbMin), ToGlm(proxy->m_aabbMax),
                                     b._body->getWorldTransform().getOrigin().y()});
}

namespace {

// The least extent of an object's convex shape (or of its compound's convex children) along a
// direction, in world units: its lowest point when the direction is up.
float LowestAlong(const btCollisionObject& o, const btVector3& direction) {
    const btTransform& t = o.getWorldTransform();
    const auto lowest = [&](const btCollisionShape& shape, const btTransform& pose) {
        if (!shape.isConvex()) {
            return BT_LARGE_FLOAT;
        }
        if (shape.getShapeType() == CUSTOM_CONVEX_SHAPE_TYPE) {
            if (const auto* ring = dynamic_cast<const TorusShape*>(&shape)) {
                // A ring touches with the spheres at its corners, not with its round outline.
                btScalar least = BT_LARGE_FLOAT;
                for (const btVector3& centre : ring->Samples()) {
                    least = std::min(least, (pose * centre).dot(direction));
                }
                return least - ring->TubeRadius();
            }
        }
        const btVector3 local = -direction * pose.getBasis();
        const btVector3 v = pose * static_cast<const btConvexShape&>(shape).localGetSupportingVertex(local);
        return v.dot(direction);
    };
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape->isCompound()) {
        return lowest(*shape, t);
    }
    const auto& compound = static_cast<const btCompoundShape&>(*shape);
    btScalar least = BT_LARGE_FLOAT;
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        least = std::min(least, lowest(*compound.getChildShape(i), t * compound.getChildTransform(i)));
    }
    return least;
}

// Collects the bodies at rest whose centre lies above a height: the frozen ones, and the dynamic
// ones Bullet put to sleep with their group (a body that never rests on its own, such as one sunk
// deeper than a resting body may be, still sleeps that way). Bullet wakes a sleeping group only
// when one of its own members or a moving kinematic body touching it moves; a group whose support
// went away, or was never part of it (a frozen body, a static collider), would hang in the air.
struct RestingAbove final : btBroadphaseAabbCallback {
    float y = 0.0f;
    std::vector<Rigidbody*> frozen;
    std::vector<btCollisionObject*> sleeping;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() != kBodyTag || o->getWorldTransform().getOrigin().y() <= y) {
            return true;
        }
        if (Rigidbody* b = FrozenBody(o)) {
            frozen.push_back(b);
        } else if (!o->isStaticOrKinematicObject() && o->getActivationState() == ISLAND_SLEEPING) {
            sleeping.push_back(o);
        }
        return true;
    }
};

// How far a point lies outside the convex outline of a set of points in the plane (0 inside).
// Reorders the points; `hull` is scratch space.
float OutsideOutline(std::vector<glm::vec2>& points, std::vector<glm::vec2>& hull, glm::vec2 c) {
    const auto cross = [](glm::vec2 o, glm::vec2 a, glm::vec2 b) {
        return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
    };
    const auto toSegment = [](glm::vec2 a, glm::vec2 b, glm::vec2 p) {
        const glm::vec2 ab = b - a;
        const float len2 = glm::dot(ab, ab);
        const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        return glm::length(p - (a + t * ab));
    };
    std::sort(points.begin(), points.end(),
              [](glm::vec2 a, glm::vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Andrew's monotone chain: the outline counter-clockwise.
    hull.resize(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0f) {
            --k;
        }
        hull[k++] = points[i];
    }
    const size_t n = k > 1 ? k - 1 : k;
    if (n == 1) {
        return glm::length(c - hull[0]);
    }
    bool inside = n >= 3;
    float nearest = BT_LARGE_FLOAT;
    for (size_t i = 0; i < n; ++i) {
        const glm::vec2 a = hull[i];
        const glm::vec2 b = hull[(i + 1) % n];
        inside = inside && cross(a, b, c) >= 0.0f;
        nearest = std::min(nearest, toSegment(a, b, c));
    }
    return inside ? 0.0f : nearest;
}

// Whether what holds a body up can keep it still: its centre of mass above the outline of its
// support points (else it tips or rolls off), and the pushes, each leaning at most its friction
// angle, able to sum to straight up (else it slides off).
bool InBalance(const std::vector<glm::vec4>& supports, glm::vec2 centre, float tolerance) {
    thread_local std::vector<glm::vec2> points;
    thread_local std::vector<glm::vec2> leans;
    thread_local std::vector<glm::vec2> hull;
    points.clear();
    leans.clear();
    bool holds = false;
    for (const glm::vec4& s : supports) {
        points.emplace_back(s.x, s.y);
        leans.emplace_back(s.z, s.w);
        holds = holds || (s.z == 0.0f && s.w == 0.0f);
    }
    constexpr float kLeanTolerance = 0.02f;
    return OutsideOutline(points, hull, centre) <= tolerance &&
           (holds || OutsideOutline(leans, hull, glm::vec2(0.0f)) <= kLeanTolerance);
}

} // namespace

void PhysicsWorld::ScanContacts() {
    // One pass over the contacts of the step: how deep each moving body overlaps something,
    // whether something holds it up, and which resting bodies were struck.
    for (Rigidbody* b : _bodies) {
        b->_penetration = 0.0f;
        b->_sunk = 0.0f;
        b->_supported = false;
        b->_touching = false;
        b->_supports.clear();
    }
    const bool balance = _settings.restBalanceTolerance >= 0.0f;
    std::vector<Rigidbody*> wake;
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const int contacts = m->getNumContacts();
        if (contacts == 0) {
            continue;
        }
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) {
            continue;
        }
        // The points were found before the step moved the bodies; a body is judged where it
        // is now (its contact's two points as they lie after the step), or as it was, if deeper.
        // A body asleep with its group is not judged until it wakes (a settled heap keeps the
        // contacts of its sleeping groups: they cost nothing here).
        const bool judged = o0->isActive() || o1->isActive();
        const btTransform& t0 = o0->getWorldTransform();
        const btTransform& t1 = o1->getWorldTransform();
        float deepest = 0.0f;
        for (int k = 0; judged && k < contacts; ++k) {
            const btManifoldPoint& p = m->getContactPoint(k);
            const float now = (t0 * p.m_localPointA - t1 * p.m_localPointB).dot(p.m_normalWorldOnB);
            deepest = std::min(deepest, std::min(p.getDistance(), now));
        }
        for (int side = 0; side < 2; ++side) {
            const btCollisionObject* self = side == 0 ? o0 : o1;
            const btCollisionObject* other = side == 0 ? o1 : o0;
            if (self->getUserIndex() != kBodyTag || self->isStaticOrKinematicObject()) {
                continue;
            }
            auto* b = static_cast<Rigidbody*>(self->getUserPointer());
            b->_touching = true;
            if (!self->isActive()) {
                continue;
            }
            b->_penetration = std::min(b->_penetration, deepest);
            if (other->getUserIndex() == kStandaloneTag && other->isStaticObject()) {
                // How deep it is in what lies below it (the floor) now: the contact points are
                // where the body was before the step; its lowest point along the contact's
                // normal is where it is, however it turned.
                for (int k = 0; k < contacts; ++k) {
                    const btManifoldPoint& p = m->getContactPoint(k);
                    const btVector3 n = side == 0 ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
                    if (n.y() > kSupportNormal) {
                        const btVector3& surface = side == 0 ? p.m_positionWorldOnB : p.m_positionWorldOnA;
                        const float now = LowestAlong(*self, n) - surface.dot(n);
                        b->_sunk = std::min(b->_sunk, std::min(p.getDistance(), now));
                        b->_penetration = std::min(b->_penetration, b->_sunk);
                        break;
                    }
                }
            }
            // Held up by what cannot move away: a contact with a static collider or a resting
            // body that pushes it upwards (the normal points from body 1 to body 0).
            for (int k = 0; k < contacts && (balance || !b->_supported) && other->isStaticObject(); ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                const btVector3 n = side == 0 ? p.m_normalWorldOnB : -p.m_normalWorldOnB;
                if (n.y() <= kSupportNormal || p.getDistance() >= kSupportDistance) {
                    continue;
                }
                b->_supported = true;
                if (balance) {
                    const btVector3 at = side == 0 ? t0 * p.m_localPointA : t1 * p.m_localPointB;
                    const float tilt = std::acos(std::min(1.0f, static_cast<float>(n.y())));
                    const float beyond = tilt - std::atan(static_cast<float>(p.m_combinedFriction));
                    glm::vec2 lean(0.0f);
                    const glm::vec2 across(n.x(), n.z());
                    if (beyond > 0.0f && glm::dot(across, across) > 0.0f) {
                        lean = glm::normalize(across) * std::sin(beyond);
                    }
                    b->_supports.emplace_back(at.x(), at.z(), lean.x, lean.y);
                }
            }
        }
        Rigidbody* f0 = FrozenBody(o0);
        Rigidbody* f1 = FrozenBody(o1);
        if ((f0 == nullptr) == (f1 == nullptr)) {
            continue;
        }
        Rigidbody* frozen = f0 != nullptr ? f0 : f1;
        const btCollisionObject* other = f0 != nullptr ? o1 : o0;
        if (!other->isActive()) {
            continue;
        }
        bool struck = false;
        if (other->isKinematicObject()) {
            for (int k = 0; k < contacts && !struck; ++k) {
                struck = m->getContactPoint(k).getDistance() < 0.01f;
            }
        } else if (!other->isStaticObject()) {
            // Struck hard, or pressed into it deeper than a body may rest sunk: held static, it
            // would pin the moving body against the floor, overlapping both.
            const float limit = _settings.restWakeImpulse * frozen->Mass();
            for (int k = 0; k < contacts && !struck; ++k) {
                const btManifoldPoint& p = m->getContactPoint(k);
                struck = p.getAppliedImpulse() > limit || p.getDistance() < -_settings.restMaxPenetration;
            }
        }
        if (struck) {
            wake.push_back(frozen);
        }
    }
    if (balance) {
        for (Rigidbody* b : _bodies) {
            if (!b->_supports.empty()) {
                const btVector3 c = b->_body->getCenterOfMassPosition();
                b->_supported =
                    InBalance(b->_supports, glm::vec2(c.x(), c.z()), _settings.restBalanceTolerance);
            }
        }
    }
    for (Rigidbody* b : wake) {
        Unfreeze(*b, true);
    }
    // A body asleep with its group keeps its contacts while they last: one that touches nothing
    // any more lost what held it up, by whatever path that left.
    for (Rigidbody* b : _bodies) {
        if (b->_touching || b->_frozen || b->_isKinematic || !b->_inWorld) {
            continue; // a settled heap is all frozen: nothing more is read
        }
        if (b->_body->getActivationState() == ISLAND_SLEEPING) {
            b->_body->activate(true);
        }
    }
}

void PhysicsWorld::WakeRestingBodies() {
    std::vector<Disturbance> disturbed;
    disturbed.swap(_disturbed);
    std::vector<Rigidbody*> wake;
    for (const Disturbance& d : disturbed) {
        // Bodies resting on (above) the one that moved; the ones beside or below hold.
        RestingAbove query;
        query.y = d.y + 0.05f;
        const btVector3 pad(0.05f, 0.05f, 0.05f);
        _broadphase->aabbTest(ToBt(d.min) - pad, ToBt(d.max) + pad, query);
        wake.insert(wake.end(), query.frozen.begin(), query.frozen.end());
        // Waking one member wakes its sleeping group at the next step.
        for (btCollisionObject* o : query.sleeping) {
            WakeFromSleep(*o);
        }
    }
    for (Rigidbody* b : wake) {
        Unfreeze(*b); // records where it starts moving: the next step wakes what rests on it
    }
}

} // namespace engine

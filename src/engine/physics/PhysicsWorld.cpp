#include "engine/physics/PhysicsWorld.h"

#include "engine/Debug.h"
#include "engine/physics/BodyTags.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ConvexHullBuilder.h"
#include "engine/physics/HullPairAlgorithm.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TightConvexHullShape.h"
#include "engine/physics/TorusShape.h"
#include "engine/render/Mesh.h"

#include <glm/geometric.hpp>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

namespace engine {

using bullet::ToBt;
using bullet::ToGlm;
using physics_detail::FrozenBody;
using physics_detail::kBodyTag;
using physics_detail::kStandaloneTag;

namespace {

// Bullet's solver, with the contacts of bodies held by static friction (see
// PhysicsWorld::Settings::stickAfterRest) solved with friction along two fixed directions (Bullet
// takes one, along the sliding velocity, for the others). A contact's friction and rolling
// friction are fixed when its point is found; with static friction on, they are taken again each
// step from its two bodies, whose friction changes when they stick or let go.
class BeadSolver final : public btSequentialImpulseConstraintSolver {
public:
    explicit BeadSolver(bool refreshFriction) : _refreshFriction(refreshFriction) {}

    void convertContacts(btPersistentManifold** manifolds, int count,
                         const btContactSolverInfo& info) override {
        btContactSolverInfo held = info;
        held.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING |
                             SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
        for (int i = 0; i < count; ++i) {
            btPersistentManifold* m = manifolds[i];
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (_refreshFriction) {
                const btScalar friction = btManifoldResult::calculateCombinedFriction(a, b);
                const btScalar rolling = btManifoldResult::calculateCombinedRollingFriction(a, b);
                for (int k = 0; k < m->getNumContacts(); ++k) {
                    btManifoldPoint& p = m->getContactPoint(k);
                    p.m_combinedFriction = friction;
                    p.m_combinedRollingFriction = rolling;
                }
            }
            const bool anchored = ((a->getCollisionFlags() | b->getCollisionFlags()) &
                                   btCollisionObject::CF_HAS_FRICTION_ANCHOR) != 0;
            convertContact(m, anchored ? held : info);
        }
    }

private:
    bool _refreshFriction;
};

// Bullet's world, which walks its list of movable bodies several times a step (gravity, motion,
// integration, sleep): bodies held at rest are static and skipped there one by one, so a
// settled heap would still cost a walk over all of them. They leave that list while they rest
// (waking re-adds them).
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    void ForgetStaticBodies() {
        int kept = 0;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (!body->isStaticObject()) {
                m_nonStaticRigidBodies[kept++] = body;
            }
        }
        m_nonStaticRigidBodies.resize(kept);
    }
};

// Longest ray cast, in world units (Bullet's casts lose precision on absurd lengths).
constexpr float kMaxRayLength = 10000.0f;
// A kinematic body moved farther than this in one step was put there, not driven: it gets no
// velocity from the jump (it would fling whatever it touches).
constexpr float kTeleportDistance = 2.0f;
// Contact points at most this far apart (negative: penetrating) count as touching a trigger.
constexpr float kTriggerTouchDistance = 0.0f;
// Seconds a body sunk into the floor is kept from sleeping with its group while it climbs out.
constexpr float kMaxSunkAwake = 1.0f;

bool SameMatrix(const glm::mat4& a, const glm::mat4& b) {
    return std::memcmp(&a, &b, sizeof(glm::mat4)) == 0;
}

bool ScaleChanged(const glm::vec3& a, const glm::vec3& b) {
    for (int i = 0; i < 3; ++i) {
        if (std::abs(a[i] - b[i]) > 1e-5f * std::max(1.0f, std::abs(a[i]))) {
            return true;
        }
    }
    return false;
}

int FilterGroup(int layer) {
    return static_cast<int>(1u << layer);
}

int FilterMask(int layer) {
    return static_cast<int>(Physics::CollisionMask(layer));
}

// Pairs the broadphase keeps: layers that collide, never two colliders of one body, and either a
// trigger on one side or a dynamic body on one side (static and kinematic objects do not touch
// each other).
struct LayerFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if ((p0->m_collisionFilterGroup & p1->m_collisionFilterMask) == 0 ||
            (p1->m_collisionFilterGroup & p0->m_collisionFilterMask) == 0) {
            return false;
        }
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        if (o0->getUserIndex2() != 0 && o0->getUserIndex2() == o1->getUserIndex2()) {
            return false;
        }
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) {
            return true;
        }
        if (!o0->isStaticOrKinematicObject() || !o1->isStaticOrKinematicObject()) {
            return true;
        }
        // A body held at rest (see PhysicsWorld::Settings::restPerBody) is static while it
        // rests, but a kinematic body moving into it must meet it to wake it.
        return (o0->isKinematicObject() && IsResting(o1)) || (o1->isKinematicObject() && IsResting(o0));
    }

    static bool IsResting(const btCollisionObject* o) {
        return o->getUserIndex() == kBodyTag && o->isStaticObject();
    }
};

// Ray hits with the compound child they struck.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    struct Hit {
        const btCollisionObject* object;
        int child;
        btScalar fraction;
        btVector3 normal;
    };

    uint32_t layerMask = Physics::kAllLayers;
    bool hitTriggers = true;
    bool closestOnly = true;
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        if ((static_cast<uint32_t>(proxy->m_collisionFilterGroup) & layerMask) == 0) {
            return false;
        }
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        return hitTriggers || o->hasContactResponse();
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        const int child = r.m_localShapeInfo != nullptr ? r.m_localShapeInfo->m_triangleIndex : -1;
        const btVector3 normal =
            normalInWorldSpace ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        m_collisionObject = r.m_collisionObject;
        if (closestOnly) {
            m_closestHitFraction = r.m_hitFraction;
            hits.assign(1, Hit{r.m_collisionObject, child, r.m_hitFraction, normal});
            return r.m_hitFraction;
        }
        hits.push_back(Hit{r.m_collisionObject, child, r.m_hitFraction, normal});
        return m_closestHitFraction;
    }
};

// Wakes the dynamic bodies whose bounds overlap a box, and collects the ones held at rest (they
// are woken after the query: waking them changes the broadphase).
struct WakeCallback final : btBroadphaseAabbCallback {
    std::vector<Rigidbody*> resting;
    bool process(const btBroadphaseProxy* proxy) override {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        if (!o->isStaticOrKinematicObject()) {
            o->activate();
        } else if (o->getUserIndex() == kBodyTag && o->isStaticObject()) {
            resting.push_back(static_cast<Rigidbody*>(o->getUserPointer()));
        }
        return true;
    }
};

enum NoticeKind { kEnter, kStay, kExit };

void NotifyObject(GameObject& go, Collider& other, NoticeKind kind) {
    const Handle<Collider> otherHandle(other);
    // By index: a notice may add components to the object.
    for (size_t i = 0; i < go.Components().size(); ++i) {
        if (!otherHandle.IsAlive()) {
            return;
        }
        Component* c = go.Components()[i].get();
        if (!c->IsActiveAndEnabled()) {
            continue;
        }
        switch (kind) {
        case kEnter: c->OnTriggerEnter(other); break;
        case kStay: c->OnTriggerStay(other); break;
        case kExit: c->OnTriggerExit(other); break;
        }
    }
}

} // namespace

// --- Settings -----------------------------------------------------------------------------------

PhysicsWorld::Settings PhysicsWorld::BulletDefaults() {
    Settings s;
    s.solverIterations = 10;
    s.splitImpulse = true;
    s.linearSleepThreshold = 0.8f;
    s.angularSleepThreshold = 1.0f;
    s.sleepDelay = 2.0f;
    s.hullMargin = 0.04f;
    s.shrinkHullByMargin = false;
    s.hullMaxVertices = 42;
    s.fitPrimitives = 0;
    s.polyhedralHulls = false;
    s.ccdMotionThreshold = 0.0f;
    s.ccdSweptSphereRadius = 0.0f;
    s.extraLinearDamping = 0.0f;
    s.extraAngularDamping = 0.0f;
    s.linearSlop = 0.0f;
    s.frictionAnchors = false;
    s.contactErp = 0.2f;
    s.splitImpulseThreshold = -0.04f;
    return s;
}

PhysicsWorld::Settings PhysicsWorld::Tuned() {
    // Measured with bench/physics_beads.cpp (600 beads of 0.5 units dropped on a floor): see
    // the comments there for the figures before and after.
    Settings s;
    s.solverIterations = 4; // piles three beads deep stay stacked; each iteration costs
    s.splitImpulse = true;  // penetration recovery adds no velocity: no jitter
    s.linearSleepThreshold = 1.0f;
    s.angularSleepThreshold = 2.0f;
    s.sleepDelay = 0.5f;
    s.hullMargin = 0.04f; // hull shrunk by the margin: the shape matches the mesh
    s.shrinkHullByMargin = true;
    s.hullMaxVertices = 42; // all points of the bead models: fewer flatten the round ones
    // Dice as a box, donuts as a ring (a swept disc where a mesh has no hole); the ball and the
    // capsule keep their hulls: as a true sphere and capsule they roll on and the heap is 95%
    // asleep only after 5 s.
    s.fitPrimitives = PhysicsWorld::FitKinds(
        {PrimitiveFit::Kind::Box, PrimitiveFit::Kind::Disc, PrimitiveFit::Kind::Torus});
    s.polyhedralHulls = false;    // face clipping costs about twice as much per step here
    s.warmStartContacts = true;   // a third off the narrow phase of a moving heap
    s.ccdMotionThreshold = 0.25f; // half a bead per step (12.5 units/s): the fall from 15 units
    s.ccdSweptSphereRadius = 0.15f;
    s.extraLinearDamping = 0.0f;
    s.extraAngularDamping = 0.5f; // spinning beads stop within a second
    s.linearSlop = 0.0f;
    // Off for the whole heap: with rest per body it deepens the sinking (ball 3.7 -> 7.9 mm, heart
    // 3.0 -> 10.2 mm) and the woken heap slumps as much (see the bead benchmark). Beads woken
    // from rest get them (static friction below).
    s.frictionAnchors = false;
    s.restPerBody = true;
    s.restLinearSpeed = 0.4f;
    s.restAngularSpeed = 2.0f;
    // 0.15 s rested the heap a little sooner (95% asleep after 2.7-3.5 s against 2.7-3.6 s) but
    // froze more beads that were still settling: woken, 1-30 moved over 1 cm against 4-26, and
    // the donuts rested 6.6 mm deep; 0.3 s: 1-16 over 1 cm, but a moving step up to a third
    // dearer (both with rest within 5 mm and struck beads held too).
    s.restDelay = 0.2f;
    // Static friction once woken from rest: woken all at once, a rested heap moved 161-318 of its
    // 600 beads more than 1 cm with kinetic friction alone, 2-17 with static friction; each part
    // counts (see the bead benchmark's eleventh round).
    s.stickAfterRest = true;
    s.stickFrictionScale = 1.5f;
    s.stickRollingFriction = 0.1f;
    s.stickAngularDamping = 0.97f;
    s.stickReleaseSpeed = 1.0f; // the tube's push; a bead struck awake never sticks
    s.restWakeImpulse = 1.0f;
    // A landing heap presses the flat beads under it 60-120 mm into the floor. 60% of an overlap
    // goes per step (Bullet's 20% left dice and donuts 14-16 mm deep when they came to rest);
    // overlaps deeper than 1 cm by the split pass, which adds no velocity, so nothing is thrown
    // up; shallower ones by the contact's velocity, which has friction (the split pass has none:
    // with every overlap there, stacked boxes slide apart sideways). A body rests only once it is
    // within 3.5 mm of the floor and of what it touches (within 5 mm, with static friction after
    // rest, a die or a donut of the heap ended up to 5.1 mm deep).
    s.contactErp = 0.6f;
    s.splitImpulseThreshold = -0.01f;
    s.restMaxPenetration = 0.0035f;
    return s;
}

// --- Life cycle ---------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(const Settings& settings) : _settings(settings) {
    _configuration = std::make_unique<btDefaultCollisionConfiguration>();
    _dispatcher = std::make_unique<btCollisionDispatcher>(_configuration.get());
    if (!_settings.polyhedralHulls) {
        // Hulls against hulls and boxes: GJK contacts with separated pairs rejected first
        // (clipped face contacts, for polyhedral hulls, stay with Bullet's algorithm).
        _hullPairs = std::make_unique<HullPairAlgorithm::CreateFunc>(_settings.warmStartContacts);
        const int hulls[] = {CUSTOM_POLYHEDRAL_SHAPE_TYPE, UNIFORM_SCALING_SHAPE_PROXYTYPE};
        for (const int a : hulls) {
            for (const int b : hulls) {
                _dispatcher->registerCollisionCreateFunc(a, b, _hullPairs.get());
            }
            _dispatcher->registerCollisionCreateFunc(a, BOX_SHAPE_PROXYTYPE, _hullPairs.get());
            _dispatcher->registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, a, _hullPairs.get());
        }
    }
    TorusShape::RegisterContacts(*_dispatcher);
    _broadphase = std::make_unique<btDbvtBroadphase>();
    _solver = std::make_unique<BeadSolver>(_settings.stickAfterRest);
    _world = std::make_unique<DynamicsWorld>(_dispatcher.get(), _broadphase.get(), _solver.get(),
                                             _configuration.get());
    _filter = std::make_unique<LayerFilter>();
    _world->getPairCache()->setOverlapFilterCallback(_filter.get());
    _world->setGravity(ToBt(_settings.gravity));
    // Sleeping bodies and static colliders keep their bounds; the world refreshes the bounds of
    // what it moves itself.
    _world->setForceUpdateAllAabbs(false);

    btContactSolverInfo& info = _world->getSolverInfo();
    info.m_numIterations = std::max(1, _settings.solverIterations);
    info.m_splitImpulse = _settings.splitImpulse ? 1 : 0;
    info.m_linearSlop = _settings.linearSlop;
    info.m_erp2 = _settings.contactErp;
    info.m_splitImpulsePenetrationThreshold = _settings.splitImpulseThreshold;
    info.m_warmstartingFactor = _settings.warmstartingFactor;
    info.m_sor = _settings.successiveOverRelaxation;
    if (_settings.frictionAnchors) {
        info.m_solverMode |= SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING |
                             SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
    }
    gDeactivationTime = _settings.sleepDelay;
    _matrixVersion = Physics::MatrixVersion();
}

PhysicsWorld::~PhysicsWorld() {
    // Components unregister before the scene drops its systems; take out whatever is left so
    // Bullet never points at freed objects.
    for (Collider* c : _colliders) {
        if (c->_object) {
            _world->removeCollisionObject(c->_object.get());
            c->_object.reset();
        }
        c->_registered = false;
        c->_world = nullptr;
        c->_attachedBody = nullptr;
    }
    for (Rigidbody* b : _bodies) {
        if (b->_inWorld) {
            _world->removeRigidBody(b->_body.get());
            b->_inWorld = false;
        }
        b->_registered = false;
        b->_world = nullptr;
        b->_solids.clear();
        b->_childColliders.clear();
    }
}

PhysicsWorld& PhysicsWorld::For(Scene& scene) {
    if (PhysicsWorld* world = scene.GetSystem<PhysicsWorld>()) {
        return *world;
    }
    return scene.AddSystem<PhysicsWorld>();
}

size_t PhysicsWorld::PairKeyHash::operator()(const PairKey& k) const {
    const size_t a = std::hash<const void*>()(k.a);
    const size_t b = std::hash<const void*>()(k.b);
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}

// --- Registration -------------------------------------------------------------------------------

template <typename T> bool PhysicsWorld::Enlist(T& member, std::vector<T*>& members) {
    if (member._registered) {
        return false;
    }
    member._registered = true;
    member._world = this;
    members.push_back(&member);
    return true;
}

template <typename T> void PhysicsWorld::Delist(T& member, std::vector<T*>& members, std::vector<T*>& dirty) {
    member._registered = false;
    std::erase(members, &member);
    if (member._dirty) {
        std::erase(dirty, &member);
        member._dirty = false;
    }
}

void PhysicsWorld::Register(Collider& c) {
    if (Enlist(c, _colliders)) {
        MarkDirty(c);
    }
}

void PhysicsWorld::Unregister(Collider& c) {
    if (!c._registered) {
        return;
    }
    DetachCollider(c);
    c._shape.reset();
    c._shapeScale = glm::vec3(0.0f);
    Delist(c, _colliders, _dirtyColliders);
    DropPairs(c);
}

void PhysicsWorld::MarkDirty(Collider& c) {
    if (!c._registered || c._dirty) {
        return;
    }
    c._dirty = true;
    _dirtyColliders.push_back(&c);
}

void PhysicsWorld::Register(Rigidbody& b) {
    if (!Enlist(b, _bodies)) {
        return;
    }
    if (b._id == 0) {
        b._id = _nextBodyId++;
    }
    MarkDirty(b, true);
}

void PhysicsWorld::Unregister(Rigidbody& b) {
    if (!b._registered) {
        return;
    }
    PullBody(b);
    // Its colliders become static (or join a body further up) at the next resolve.
    for (Collider* c : _colliders) {
        if (c->_attachedBody == &b) {
            c->_attachedBody = nullptr;
            c->_attachedAsSolid = false;
            MarkDirty(*c);
        }
    }
    b._solids.clear();
    b._followers = 0;
    b._childColliders.clear();
    b._childShapes.clear();
    b._shape.reset();
    b._body->setCollisionShape(nullptr);
    b._regather = false;
    Delist(b, _bodies, _dirtyBodies);
}

void PhysicsWorld::MarkDirty(Rigidbody& b, bool regather) {
    if (!b._registered) {
        return;
    }
    b._regather = b._regather || regather;
    if (!b._dirty) {
        b._dirty = true;
        _dirtyBodies.push_back(&b);
    }
}

// --- Resolving changes --------------------------------------------------------------------------

void PhysicsWorld::Resolve() {
    if (_matrixVersion != Physics::MatrixVersion()) {
        _matrixVersion = Physics::MatrixVersion();
        RefilterAll();
    }
    if (_dirtyColliders.empty() && _dirtyBodies.empty()) {
        return;
    }
    // Bodies that appeared claim the colliders below them.
    for (Rigidbody* b : _dirtyBodies) {
        if (b->_regather) {
            b->_regather = false;
            for (Collider* c : b->gameObject().GetComponentsInChildren<Collider>()) {
                MarkDirty(*c);
            }
        }
    }
    std::vector<Collider*> colliders;
    colliders.swap(_dirtyColliders);
    for (Collider* c : colliders) {
        c->_dirty = false;
        DetachCollider(*c);
        Rigidbody* body = FindBody(*c);
        BuildShape(*c);
        c->_attachedBody = body;
        if (!c->_isTrigger && body != nullptr) {
            c->_attachedAsSolid = true;
            body->_solids.push_back(c);
            MarkDirty(*body, false);
        } else if (c->_shape) {
            CreateStandalone(*c);
            if (body != nullptr) {
                ++body->_followers;
            }
        }
    }
    std::vector<Rigidbody*> bodies;
    bodies.swap(_dirtyBodies);
    for (Rigidbody* b : bodies) {
        b->_dirty = false;
        RebuildBody(*b);
    }
}

void PhysicsWorld::DetachCollider(Collider& c) {
    if (c._object) {
        if (c._attachedBody != nullptr && !c._attachedAsSolid) {
            --c._attachedBody->_followers;
        }
        if (!c._isTrigger) {
            WakeBodiesAround(*c._object); // what rested on it must not stay in the air
        }
        _world->removeCollisionObject(c._object.get());
        c._object.reset();
    }
    if (c._attachedAsSolid && c._attachedBody != nullptr) {
        Rigidbody& b = *c._attachedBody;
        std::erase(b._solids, &c);
        // Out of the world until it is rebuilt without this collider: nothing in Bullet may
        // refer to a shape or collider that is going away.
        PullBody(b);
        std::erase(b._childColliders, &c);
        MarkDirty(b, false);
    }
    c._attachedBody = nullptr;
    c._attachedAsSolid = false;
}

Rigidbody* PhysicsWorld::FindBody(const Collider& c) const {
    for (const Transform* t = &c.transform(); t != nullptr; t = t->Parent()) {
        for (const auto& component : t->gameObject().Components()) {
            auto* b = dynamic_cast<Rigidbody*>(component.get());
            if (b != nullptr && b->_registered && b->_world == this) {
                return b;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::BuildShape(Collider& c) {
    const glm::vec3 scale = c.transform().LossyScale();
    c._shape = c.BuildShape(*this, scale);
    c._shapeScale = scale;
}

void PhysicsWorld::CreateStandalone(Collider& c) {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(c._shape.get());
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (c._isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setFriction(c._material.friction);
    object->setRestitution(c._material.restitution);
    object->setRollingFriction(c._material.rollingFriction);
    object->setSpinningFriction(c._material.spinningFriction);
    const Transform& t = c.transform();
    const btTransform pose = ToBt(t.TransformPoint(c._center), t.Rotation());
    object->setWorldTransform(pose);
    object->setInterpolationWorldTransform(pose);
    object->setUserPointer(&c);
    object->setUserIndex(kStandaloneTag);
    object->setUserIndex2(c._attachedBody != nullptr ? c._attachedBody->_id : 0);
    // Solid static colliders rest (like Bullet's static bodies) so sleeping bodies on them cost
    // nothing; triggers stay awake so they notice sleeping bodies.
    object->setActivationState(c._isTrigger ? ACTIVE_TAG : ISLAND_SLEEPING);
    const int layer = c.gameObject().Layer();
    _world->addCollisionObject(object.get(), FilterGroup(layer), FilterMask(layer));
    c._syncedLayer = layer;
    c._syncedMatrix = t.LocalToWorldMatrix();
    c._object = std::move(object);
}

void PhysicsWorld::RebuildBody(Rigidbody& b) {
    PullBody(b);
    b._childColliders.clear();
    b._childShapes.clear();
    if (!b._registered) {
        return;
    }
    btRigidBody& rb = *b._body;
    const Transform& bt = b.transform();
    const glm::vec3 bodyPos = bt.Position();
    const glm::quat bodyRot = bt.Rotation();
    const glm::quat inverseRot = glm::inverse(bodyRot);

    std::vector<Collider*> withShape;
    for (Collider* c : b._solids) {
        if (c->_shape) {
            withShape.push_back(c);
        }
    }
    auto relativePose = [&](const Collider& c) {
        const Transform& ct = c.transform();
        const glm::vec3 p = inverseRot * (ct.TransformPoint(c._center) - bodyPos);
        const glm::quat q = glm::normalize(inverseRot * ct.Rotation());
        return std::pair(p, q);
    };
    bool direct = false;
    if (withShape.size() == 1) {
        const auto [p, q] = relativePose(*withShape[0]);
        direct = glm::dot(p, p) < 1e-10f && std::abs(q.w) > 1.0f - 1e-6f;
    }
    if (direct) {
        b._shape = withShape[0]->_shape;
        b._childColliders = {withShape[0]};
    } else {
        // Several colliders, or one away from the body's origin (an empty compound collides with
        // nothing: a body without solid colliders still falls).
        auto compound =
            std::shared_ptr<btCompoundShape>(new btCompoundShape(false, static_cast<int>(withShape.size())));
        for (Collider* c : withShape) {
            const auto [p, q] = relativePose(*c);
            compound->addChildShape(ToBt(p, q), c->_shape.get());
            b._childColliders.push_back(c);
            b._childShapes.push_back(c->_shape);
        }
        b._shape = compound;
    }
    rb.setCollisionShape(b._shape.get());

    b._frozen = false;
    b._stuck = false;
    b._stillTime = 0.0f;
    b._sunkTime = 0.0f;
    b.ApplyDynamics();
    if (_settings.frictionAnchors) {
        rb.setCollisionFlags(rb.getCollisionFlags() | btCollisionObject::CF_HAS_FRICTION_ANCHOR);
    } else {
        rb.setCollisionFlags(rb.getCollisionFlags() & ~btCollisionObject::CF_HAS_FRICTION_ANCHOR);
    }
    const PhysicsMaterial material = withShape.empty() ? PhysicsMaterial{} : withShape[0]->_material;
    b._material = material;
    rb.setFriction(material.friction);
    rb.setRestitution(material.restitution);
    rb.setRollingFriction(material.rollingFriction);
    rb.setSpinningFriction(material.spinningFriction);
    rb.setSleepingThresholds(_settings.linearSleepThreshold, _settings.angularSleepThreshold);
    rb.setCcdMotionThreshold(_settings.ccdMotionThreshold);
    rb.setCcdSweptSphereRadius(_settings.ccdSweptSphereRadius);

    const btTransform pose = ToBt(bodyPos, bodyRot);
    rb.setWorldTransform(pose);
    rb.setInterpolationWorldTransform(pose);
    rb.setUserPointer(&b);
    rb.setUserIndex(kBodyTag);
    rb.setUserIndex2(b._id);
    b._syncedMatrix = bt.LocalToWorldMatrix();
    b._syncedVersion = bt.Version();
    b._layer = withShape.empty() ? b.gameObject().Layer() : withShape[0]->gameObject().Layer();
    b._wasSleeping = false;
    AddBody(b);
}

void PhysicsWorld::AddBody(Rigidbody& b) {
    if (b._inWorld) {
        return;
    }
    btRigidBody& rb = *b._body;
    _world->addRigidBody(&rb, FilterGroup(b._layer), FilterMask(b._layer));
    // addRigidBody applies the world's gravity; the body's own switch wins.
    rb.setGravity(b._useGravity && !b._isKinematic ? ToBt(_settings.gravity) : btVector3(0, 0, 0));
    if (b._isKinematic) {
        rb.setInterpolationWorldTransform(rb.getWorldTransform());
        rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
        rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
    }
    // A body (re)entering the world starts awake, whatever it was doing before (a kinematic body
    // left asleep at the pool would otherwise hang in the air once made dynamic).
    rb.activate(true);
    b._inWorld = true;
}

void PhysicsWorld::PullBody(Rigidbody& b) {
    if (b._inWorld) {
        RecordDisturbance(b);
        _world->removeRigidBody(b._body.get());
        b._inWorld = false;
    }
}

void PhysicsWorld::RefilterAll() {
    // Pairs are filtered when they are found: re-adding every object lets the broadphase find
    // them again under the new matrix.
    for (Rigidbody* b : _bodies) {
        if (b->_inWorld) {
            Unfreeze(*b); // what held it may no longer collide with it
            PullBody(*b);
            AddBody(*b);
        }
    }
    for (Collider* c : _colliders) {
        if (c->_object) {
            _world->removeCollisionObject(c->_object.get());
            const int layer = c->gameObject().Layer();
            _world->addCollisionObject(c->_object.get(), FilterGroup(layer), FilterMask(layer));
            c->_syncedLayer = layer;
        }
    }
}

// --- Transforms in and out ----------------------------------------------------------------------

void PhysicsWorld::SyncBodies() {
    // Changes that need a rebuild: layers and world scales.
    for (Rigidbody* b : _bodies) {
        if (!b->_inWorld) {
            continue;
        }
        const int layer = b->_solids.empty() ? b->gameObject().Layer() : b->_solids[0]->gameObject().Layer();
        if (layer != b->_layer) {
            MarkDirty(*b, false);
        }
        if (b->transform().Version() != b->_syncedVersion &&
            !SameMatrix(b->transform().LocalToWorldMatrix(), b->_syncedMatrix)) {
            for (Collider* c : b->_solids) {
                if (ScaleChanged(c->transform().LossyScale(), c->_shapeScale)) {
                    MarkDirty(*c);
                }
            }
        }
    }
    for (Collider* c : _colliders) {
        if (!c->_object) {
            continue;
        }
        if (c->gameObject().Layer() != c->_syncedLayer) {
            MarkDirty(*c);
        } else if (!SameMatrix(c->transform().LocalToWorldMatrix(), c->_syncedMatrix) &&
                   ScaleChanged(c->transform().LossyScale(), c->_shapeScale)) {
            MarkDirty(*c);
        }
    }
    Resolve();

    // Poses.
    for (Rigidbody* b : _bodies) {
        if (!b->_inWorld) {
            continue;
        }
        const Transform& t = b->transform();
        if (t.Version() == b->_syncedVersion) {
            continue; // untouched since the last sync
        }
        const glm::mat4& m = t.LocalToWorldMatrix();
        if (SameMatrix(m, b->_syncedMatrix)) {
            b->_syncedVersion = t.Version();
            continue;
        }
        btRigidBody& rb = *b->_body;
        const btTransform pose = ToBt(t.Position(), t.Rotation());
        if (b->_isKinematic) {
            rb.setWorldTransform(pose);
            if ((pose.getOrigin() - rb.getInterpolationWorldTransform().getOrigin()).length() >
                kTeleportDistance) {
                rb.setInterpolationWorldTransform(pose);
            }
            rb.activate(true);
        } else {
            // Moved from outside: a teleport that keeps the velocity.
            RecordDisturbance(*b);
            Unfreeze(*b);
            rb.setWorldTransform(pose);
            rb.setInterpolationWorldTransform(pose);
            rb.activate(true);
            b->_wasSleeping = false;
        }
        _world->updateSingleAabb(&rb);
        b->_syncedMatrix = m;
        b->_syncedVersion = t.Version();
    }
    SyncStandalone();
}

void PhysicsWorld::SyncStandalone() {
    for (Collider* c : _colliders) {
        if (!c->_object) {
            continue;
        }
        const Transform& t = c->transform();
        const glm::mat4& m = t.LocalToWorldMatrix();
        if (SameMatrix(m, c->_syncedMatrix)) {
            continue;
        }
        btCollisionObject& object = *c->_object;
        const btTransform pose = ToBt(t.TransformPoint(c->_center), t.Rotation());
        object.setWorldTransform(pose);
        object.setInterpolationWorldTransform(pose);
        _world->updateSingleAabb(&object);
        if (!c->_isTrigger) {
            // Bodies resting against a moved wall would not notice it: wake them.
            WakeBodiesAround(object);
        }
        c->_syncedMatrix = m;
    }
}

void PhysicsWorld::WakeBodiesAround(btCollisionObject& object) {
    btVector3 mn;
    btVector3 mx;
    object.getCollisionShape()->getAabb(object.getWorldTransform(), mn, mx);
    const btVector3 pad(0.05f, 0.05f, 0.05f);
    WakeCallback callback;
    _broadphase->aabbTest(mn - pad, mx + pad, callback);
    for (Rigidbody* b : callback.resting) {
        Unfreeze(*b);
    }
}

bool PhysicsWorld::WriteBack(float dt) {
    bool followersMoved = false;
    bool froze = false;
    const float lin2 = _settings.restLinearSpeed * _settings.restLinearSpeed;
    const float ang2 = _settings.restAngularSpeed * _settings.restAngularSpeed;
    const float release2 = _settings.stickReleaseSpeed * _settings.stickReleaseSpeed;
    for (Rigidbody* b : _bodies) {
        if (!b->_inWorld || b->_isKinematic) {
            continue;
        }
        btRigidBody& rb = *b->_body;
        const bool sleeping = b->_frozen || rb.getActivationState() == ISLAND_SLEEPING;
        if (sleeping && b->_wasSleeping) {
            continue;
        }
        b->_wasSleeping = sleeping;
        Transform& t = b->transform();
        const btTransform& pose = rb.getWorldTransform();
        t.SetPosition(ToGlm(pose.getOrigin()));
        t.SetRotation(ToGlm(pose.getRotation()));
        b->_syncedMatrix = t.LocalToWorldMatrix();
        b->_syncedVersion = t.Version();
        followersMoved = followersMoved || b->_followers > 0;
        if (b->_stuck && rb.getLinearVelocity().length2() > release2) {
            Unstick(*b);
        }
        if (_settings.restPerBody && !sleeping) {
            if (rb.getLinearVelocity().length2() < lin2 && rb.getAngularVelocity().length2() < ang2 &&
                b->_penetration > -_settings.restMaxPenetration && b->_supported) {
                b->_stillTime += dt;
                if (b->_stillTime >= _settings.restDelay) {
                    Freeze(*b);
                    froze = true;
                    b->_wasSleeping = true;
                }
            } else {
                b->_stillTime = 0.0f;
                // Nor does it fall asleep with its touching group until it is out of the floor,
                // unless it has spent longer in it than a landing takes (jammed in by its
                // neighbours) since it last rested.
                if (b->_sunk < -_settings.restMaxPenetration && b->_sunkTime < kMaxSunkAwake) {
                    b->_sunkTime += dt;
                    rb.setDeactivationTime(0.0f);
                }
            }
        }
    }
    if (froze) {
        static_cast<DynamicsWorld&>(*_world).ForgetStaticBodies();
    }
    return followersMoved;
}

bool PhysicsWorld::InSync() const {
    return Transform::LatestVersion() == _syncedTransforms && GameObject::LayerChanges() == _syncedLayers &&
           _dirtyColliders.empty() && _dirtyBodies.empty() && _matrixVersion == Physics::MatrixVersion();
}

void PhysicsWorld::SyncChanges() {
    SyncBodies();
    _syncedTransforms = Transform::LatestVersion();
    _syncedLayers = GameObject::LayerChanges();
}

void PhysicsWorld::SyncTransforms() {
    // Queries come many to a frame (every floor ray of a drag): when no transform, layer, collider
    // or body changed since the last sync, the world already matches the scene.
    if (InSync()) {
        return;
    }
    SyncChanges();
    _world->updateAabbs();
}

// --- Stepping -----------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float dt) {
    const auto start = std::chrono::steady_clock::now();
    // A settled heap: nothing to read from the scene, and walking thousands of bodies to find
    // that out would be most of the step.
    if (!InSync()) {
        SyncChanges();
    }
    if (dt > 0.0f) {
        // One step of exactly dt: no sub-steps, no interpolation.
        _world->stepSimulation(dt, 0, dt);
    }
    if (_settings.restPerBody) {
        ScanContacts();
        WakeRestingBodies();
    }
    const bool wasInSync = InSync();
    const bool followersMoved = WriteBack(dt);
    if (wasInSync && !followersMoved) {
        // Every transform changed since is one the world wrote itself, and already in sync.
        _syncedTransforms = Transform::LatestVersion();
    }
    const auto end = std::chrono::steady_clock::now();
    _lastStepMs = std::chrono::duration<double, std::milli>(end - start).count();
    _totalStepMs += _lastStepMs;
    ++_stepCount;
}

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* object, int childIndex) const {
    if (object->getUserIndex() == kStandaloneTag) {
        return static_cast<Collider*>(object->getUserPointer());
    }
    if (object->getUserIndex() == kBodyTag) {
        const auto* b = static_cast<const Rigidbody*>(object->getUserPointer());
        if (b->_childColliders.empty()) {
            return nullptr;
        }
        if (childIndex >= 0 && static_cast<size_t>(childIndex) < b->_childColliders.size()) {
            return b->_childColliders[static_cast<size_t>(childIndex)];
        }
        return b->_childColliders[0];
    }
    return nullptr;
}

void PhysicsWorld::DropPairs(const Collider& c) {
    bool removed = false;
    for (size_t i = 0; i < _pairs.size();) {
        if (_pairs[i].a.Get() == &c || _pairs[i].b.Get() == &c) {
            _pendingExits.push_back(_pairs[i]);
            _pairs.erase(_pairs.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        } else {
            ++i;
        }
    }
    if (removed) {
        _pairIndex.clear();
        for (size_t i = 0; i < _pairs.size(); ++i) {
            _pairIndex.emplace(PairKey{_pairs[i].a.Get(), _pairs[i].b.Get()}, i);
        }
    }
}

void PhysicsWorld::Deliver(const TrackedPair& pair, int kind) {
    Collider* a = pair.a.Get();
    Collider* b = pair.b.Get();
    if (a == nullptr || b == nullptr) {
        return; // a destroyed collider: its pairs end silently
    }
    const auto notify = [](Collider& self, Collider& other, NoticeKind k) {
        const Handle<Collider> selfHandle(self);
        GameObject& go = self.gameObject();
        Rigidbody* body = self.AttachedRigidbody();
        GameObject* bodyObject =
            body != nullptr && &body->gameObject() != &go ? &body->gameObject() : nullptr;
        NotifyObject(go, other, k);
        if (bodyObject != nullptr && selfHandle.IsAlive()) {
            NotifyObject(*bodyObject, other, k);
        }
    };
    const auto k = static_cast<NoticeKind>(kind);
    const Handle<Collider> ha(a);
    const Handle<Collider> hb(b);
    notify(*a, *b, k);
    if (ha.IsAlive() && hb.IsAlive()) {
        notify(*b, *a, k);
    }
}

void PhysicsWorld::AfterFixedStep() {
    std::vector<TrackedPair> exits;
    exits.swap(_pendingExits);

    // Touching trigger pairs of this step, in the (deterministic) order of Bullet's manifolds.
    std::vector<TrackedPair> current;
    std::unordered_map<PairKey, size_t, PairKeyHash> currentIndex;
    std::vector<size_t> entered;
    std::vector<Rigidbody*> wakeFrozen;
    const int manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = _dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (o0->hasContactResponse() && o1->hasContactResponse()) {
            continue;
        }
        const btManifoldPoint* touching = nullptr;
        for (int k = 0; k < m->getNumContacts(); ++k) {
            if (m->getContactPoint(k).getDistance() <= kTriggerTouchDistance) {
                touching = &m->getContactPoint(k);
                break;
            }
        }
        if (touching == nullptr) {
            continue;
        }
        Collider* a = ColliderOf(o0, touching->m_index0);
        Collider* b = ColliderOf(o1, touching->m_index1);
        if (a == nullptr || b == nullptr || a == b) {
            continue;
        }
        if (std::less<const Collider*>()(b, a)) {
            std::swap(a, b);
            std::swap(o0, o1);
        }
        const PairKey key{a, b};
        if (currentIndex.count(key) != 0) {
            continue;
        }
        currentIndex.emplace(key, current.size());
        if (_pairIndex.count(key) == 0) {
            entered.push_back(current.size());
            // A body at rest that a trigger reaches wakes up.
            for (const btCollisionObject* o : {o0, o1}) {
                if (Rigidbody* frozen = FrozenBody(o)) {
                    wakeFrozen.push_back(frozen);
                } else if (!o->isStaticOrKinematicObject() && o->getActivationState() == ISLAND_SLEEPING) {
                    WakeFromSleep(*const_cast<btCollisionObject*>(o));
                }
            }
        }
        current.push_back(TrackedPair{Handle<Collider>(a), Handle<Collider>(b)});
    }
    for (const TrackedPair& p : _pairs) {
        if (currentIndex.count(PairKey{p.a.Get(), p.b.Get()}) == 0) {
            exits.push_back(p);
        }
    }
    _pairs = current;
    _pairIndex = std::move(currentIndex);
    for (Rigidbody* b : wakeFrozen) {
        Unfreeze(*b);
    }

    for (const TrackedPair& p : exits) {
        Deliver(p, kExit);
    }
    size_t nextEntered = 0;
    for (size_t i = 0; i < current.size(); ++i) {
        const TrackedPair& p = current[i];
        const bool isNew = nextEntered < entered.size() && entered[nextEntered] == i;
        if (isNew) {
            ++nextEntered;
        }
        // A notice may have taken either collider out of the world.
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (a == nullptr || b == nullptr || !a->_registered || !b->_registered) {
            continue;
        }
        if (isNew) {
            Deliver(p, kEnter);
        }
        a = p.a.Get();
        b = p.b.Get();
        if (a != nullptr && b != nullptr && a->_registered && b->_registered) {
            Deliver(p, kStay);
        }
    }
}

// --- Queries ------------------------------------------------------------------------------------

void PhysicsWorld::CollectRayHits(const Ray& ray, float maxDistance, uint32_t layerMask,
                                  QueryTriggers triggers, bool closestOnly, std::vector<RaycastHit>& out) {
    SyncTransforms();
    const float length = std::isfinite(maxDistance) ? std::min(maxDistance, kMaxRayLength) : kMaxRayLength;
    if (!(length > 0.0f)) {
        return;
    }
    const glm::vec3 dir = glm::normalize(ray.direction);
    const btVector3 from = ToBt(ray.origin);
    const btVector3 to = ToBt(ray.origin + dir * length);
    RayCollector collector;
    collector.layerMask = layerMask;
    collector.hitTriggers = triggers == QueryTriggers::Collide;
    collector.closestOnly = closestOnly;
    _world->rayTest(from, to, collector);
    for (const RayCollector::Hit& h : collector.hits) {
        RaycastHit hit;
        hit.collider = ColliderOf(h.object, h.child);
        if (hit.collider == nullptr) {
            continue;
        }
        hit.rigidbody = hit.collider->AttachedRigidbody();
        hit.distance = h.fraction * length;
        hit.point = ray.origin + dir * hit.distance;
        const glm::vec3 n = ToGlm(h.normal);
        hit.normal = glm::dot(n, n) > 0.0f ? glm::normalize(n) : -dir;
        out.push_back(hit);
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
}

bool PhysicsWorld::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                           QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    CollectRayHits(ray, maxDistance, layerMask, triggers, true, hits);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                                 QueryTriggers triggers) {
    std::vector<RaycastHit> hits;
    CollectRayHits(ray, maxDistance, layerMask, triggers, false, hits);
    return hits;
}

// --- Diagnostics and shapes ---------------------------------------------------------------------

PhysicsWorld::Stats PhysicsWorld::GetStats() const {
    Stats stats;
    stats.pairs = _world->getPairCache()->getNumOverlappingPairs();
    stats.manifolds = _dispatcher->getNumManifolds();
    for (int i = 0; i < stats.manifolds; ++i) {
        stats.contacts += _dispatcher->getManifoldByIndexInternal(i)->getNumContacts();
    }
    return stats;
}

size_t PhysicsWorld::DynamicBodyCount() const {
    return static_cast<size_t>(std::count_if(
        _bodies.begin(), _bodies.end(), [](const Rigidbody* b) { return b->_inWorld && !b->_isKinematic; }));
}

size_t PhysicsWorld::SleepingBodyCount() const {
    return static_cast<size_t>(std::count_if(_bodies.begin(), _bodies.end(), [](const Rigidbody* b) {
        return b->_inWorld && !b->_isKinematic && b->IsSleeping();
    }));
}

std::shared_ptr<btConvexHullShape> PhysicsWorld::HullFor(const std::shared_ptr<Mesh>& mesh) {
    const HullEntry* e = EntryFor(mesh);
    return e != nullptr ? e->shape : nullptr;
}

PrimitiveFit::Result PhysicsWorld::PrimitiveFor(const std::shared_ptr<Mesh>& mesh) {
    const HullEntry* e = EntryFor(mesh);
    return e != nullptr ? e->fit : PrimitiveFit::Result{};
}

const PhysicsWorld::HullEntry* PhysicsWorld::EntryFor(const std::shared_ptr<Mesh>& mesh) {
    if (!mesh) {
        return nullptr;
    }
    const auto& vertices = mesh->Vertices();
    auto it = _hulls.find(mesh.get());
    if (it != _hulls.end()) {
        const HullEntry& e = it->second;
        if (e.mesh.lock() == mesh && e.data == vertices.data() && e.vertexCount == vertices.size()) {
            return &e;
        }
    }
    // Forget hulls of meshes that are gone before adding one.
    std::erase_if(_hulls, [](const auto& entry) { return entry.second.mesh.expired(); });

    std::vector<glm::vec3> points;
    points.reserve(vertices.size());
    for (const MeshVertex& v : vertices) {
        points.push_back(v.position);
    }
    float margin = std::max(0.0f, _settings.hullMargin);
    // Shrunk by the margin, the hull with its margin matches the mesh (corners included); a flat
    // hull is shrunk by less, and rounded by what it was shrunk by.
    const std::vector<glm::vec3> hullPoints =
        _settings.shrinkHullByMargin
            ? ConvexHullBuilder::BuildCovering(points, margin, _settings.hullMaxVertices, &margin)
            : ConvexHullBuilder::Build(points, 0.0f, _settings.hullMaxVertices);
    std::shared_ptr<btConvexHullShape> shape;
    PrimitiveFit::Result fit;
    if (hullPoints.size() < 4) {
        Debug::LogWarning("MeshCollider: mesh '{}' has no volume ({} vertices); it collides with nothing",
                          mesh->Name(), vertices.size());
    } else {
        shape.reset(new TightConvexHullShape(&hullPoints[0].x, static_cast<int>(hullPoints.size()),
                                             static_cast<int>(sizeof(glm::vec3))));
        shape->setMargin(margin);
        if (_settings.polyhedralHulls) {
            shape->initializePolyhedralFeatures();
        }
        shape->recalcLocalAabb();
        // Fitted to the full hull's vertices (inner vertices are no part of the outline).
        fit = PrimitiveFit::Find(ConvexHullBuilder::Build(points, 0.0f, static_cast<int>(points.size())));
        if (fit.kind == PrimitiveFit::Kind::Disc) {
            // A swept disc may be the hull of a ring, told by the vertices of its hole.
            if (const PrimitiveFit::Result ring = PrimitiveFit::FindTorus(points);
                ring.kind == PrimitiveFit::Kind::Torus) {
                fit = ring;
            }
        }
    }
    HullEntry& entry = _hulls[mesh.get()];
    entry = HullEntry{mesh, vertices.data(), vertices.size(), shape, fit};
    return &entry;
}

} // namespace engine

#pragma once

#include "engine/Handle.h"
#include "engine/Scene.h"
#include "engine/physics/PrimitiveFit.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <unordered_map>
#include <vector>

class btBroadphaseInterface;
struct btCollisionAlgorithmCreateFunc;
class btCollisionDispatcher;
class btCollisionObject;
class btCollisionShape;
class btConvexHullShape;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;
struct btOverlapFilterCallback;

namespace engine {

class Collider;
class Mesh;
class Rigidbody;

// The physics of one scene: a Bullet dynamics world stepped once per fixed step (no sub-steps),
// the registry of its colliders and bodies, trigger reports and ray casts.
//
// Each fixed step (Scene::RunFrame):
//   FixedStep       take in added/removed/changed colliders and bodies; copy the Transforms of
//                   kinematic bodies, static colliders and triggers (and of dynamic bodies that
//                   were moved from outside) into the world; step; write the poses of dynamic
//                   bodies back to their Transforms.
//   AfterFixedStep  trigger reports: for every pair of a trigger and a collider whose shapes
//                   actually touch (contact points of the step, not bounding boxes):
//                   OnTriggerEnter on the first step, OnTriggerStay on that and every later step,
//                   OnTriggerExit on the first step they no longer touch. Each notice goes to the
//                   enabled components of both colliders' objects (and of the object carrying the
//                   attached Rigidbody, when that is another object). A collider that leaves the
//                   world (disabled, deactivated, destroyed) while in a trigger ends its pairs:
//                   the other side gets OnTriggerExit at the next report if the collider still
//                   exists, and nothing if it was destroyed. A sleeping body that starts touching
//                   a trigger is woken.
//
// Ownership: the world owns the Bullet world and the shared hull shapes; components own their
// Bullet objects and unregister themselves (OnDisable) before they go away, so the world never
// holds a pointer to a dead component. Main thread only.
class PhysicsWorld final : public SceneSystem {
public:
    // The member defaults are Bullet's own behaviour; Tuned() holds the values the game uses.
    struct Settings {
        glm::vec3 gravity{0.0f, -9.81f, 0.0f};
        int solverIterations = 10;
        // Penetration is resolved by a separate position pass that adds no velocity, so piles
        // do not jitter.
        bool splitImpulse = true;
        // Bodies whose linear and angular speeds (units/s, rad/s) stay below these for
        // `sleepDelay` seconds may sleep; a touching group of bodies sleeps together.
        float linearSleepThreshold = 0.8f;
        float angularSleepThreshold = 1.0f;
        // Bullet keeps this value per process: the world created last sets it.
        float sleepDelay = 2.0f;
        // Collision margin of mesh hulls, in world units; the hull is shrunk by it so the shape
        // with its margin matches the mesh (a flat hull is shrunk by less, at most a quarter of
        // its inner radius, and takes that as its margin).
        float hullMargin = 0.04f;
        bool shrinkHullByMargin = true;
        // Upper bound on the points of a simplified mesh hull.
        int hullMaxVertices = 42;
        // Mesh colliders whose mesh is, within 2% of its size, a primitive of these kinds (a set
        // of PrimitiveFit::Kind bits, see FitKinds) collide as that primitive instead of a hull.
        uint32_t fitPrimitives = 0;
        // Contact clipping against hull faces (full manifolds at once) instead of one point per
        // step; costs more per contact, rests more steadily.
        bool polyhedralHulls = false;
        // Hull contacts found by a GJK that starts from the pair's separating direction of the
        // last step instead of a fixed one: in a heap, where pairs touch from step to step, a
        // fraction of the iterations. The points agree with a cold start within GJK's tolerance,
        // not to the bit. Pairs whose cores overlap keep Bullet's query (with its depth solver).
        bool warmStartContacts = false;
        // Continuous collision for fast bodies: a body moving more than this many units in one
        // step is swept as a sphere of the given radius (0 turns it off).
        float ccdMotionThreshold = 0.0f;
        float ccdSweptSphereRadius = 0.0f;
        // Damping applied on top of each body's drag / angular drag (0..1 per second).
        float extraLinearDamping = 0.0f;
        float extraAngularDamping = 0.0f;
        // How much of each contact's impulse of the step before the solver starts from (0..1), and
        // its over-relaxation (1: none). Bullet's defaults.
        float warmstartingFactor = 0.85f;
        float successiveOverRelaxation = 1.0f;
        // Overlap (units) left uncorrected by the solver; 0 pushes every overlap apart.
        float linearSlop = 0.0f;
        // Fraction of a contact's overlap removed per step.
        float contactErp = 0.2f;
        // Overlaps deeper than this (units, negative) are pushed apart by the split pass, which
        // moves the bodies without giving them velocity; shallower ones by a bias on the contact's
        // velocity, which they keep. 0 sends every overlap to the split pass.
        float splitImpulseThreshold = -0.04f;
        // Static friction that holds: each contact keeps the point where it first touched while
        // its friction stays inside the friction cone, and the solver pulls the surfaces back to
        // it (Bullet's friction anchors), with friction along two fixed directions per contact
        // instead of one that follows the sliding velocity. A heap simulated this way stops
        // creeping; with rest per body its beads sink deeper (the kept points are not the deepest).
        bool frictionAnchors = false;
        // Rest per body: a dynamic body slower than these speeds (units/s, rad/s) for `restDelay`
        // seconds, held up from below by a static collider or a resting body, is held in place as
        // a static body (it counts as sleeping) without waiting for the whole group it touches;
        // the bodies still moving then lean on it and settle sooner.
        // It wakes when a trigger or moving kinematic body touches it, a moving body strikes it
        // with more than `restWakeImpulse` per unit of its mass or presses into it deeper than
        // `restMaxPenetration`, a body below it moves or leaves, or the game moves it or sets its
        // velocity. Bodies that never rest on their own (moving, or sunk too deep into another body) still
        // sleep with their touching group; they too wake when a body below them moves or leaves, or a static
        // collider they touch moves or goes away.
        bool restPerBody = false;
        float restLinearSpeed = 0.1f;
        float restAngularSpeed = 0.5f;
        float restDelay = 0.3f;
        float restWakeImpulse = 1.0f;
        // A body overlapping something by more than this (units) keeps moving out first: it is
        // never held at rest while sunk into the floor or another body, nor, while sunk into the
        // floor, put to sleep with its touching group.
        float restMaxPenetration = 0.01f;
        // Rest only in balance: the body's centre of mass lies above the outline of the points
        // that hold it up (within this distance, units; a ball on one ball rolls off), and their
        // pushes, each within its friction cone, can together point straight up (a die on a steep
        // face slides). Negative: any upward contact holds a body up.
        float restBalanceTolerance = -1.0f;
        // Static friction after rest: a body that was held at rest or slept with its group, once
        // woken (unless a moving body struck it awake: that one moves off with kinetic friction),
        // keeps the points where its contacts first touched (friction anchors, friction
        // along two fixed directions), with its friction scaled by `stickFrictionScale`, a rolling
        // friction of at least `stickRollingFriction` (units: the lever arm of the resistance,
        // times the other body's friction) and an angular damping of at least
        // `stickAngularDamping`, until it moves faster than `stickReleaseSpeed` (units/s); then
        // it slides and rolls as before. A heap woken where it rests holds, as beads that have
        // settled do, while what the drop or the tube sets moving moves as freely as ever.
        bool stickAfterRest = false;
        float stickFrictionScale = 1.0f;
        float stickRollingFriction = 0.0f;
        float stickAngularDamping = 0.0f;
        float stickReleaseSpeed = 1.0f;
    };

    static uint32_t FitKinds(std::initializer_list<PrimitiveFit::Kind> kinds) {
        uint32_t bits = 0;
        for (PrimitiveFit::Kind k : kinds) {
            bits |= 1u << static_cast<uint32_t>(k);
        }
        return bits;
    }

    // Bullet's out-of-the-box behaviour, for comparisons.
    static Settings BulletDefaults();
    // The values tuned for a heap of beads (about 0.5 units across, hundreds of them).
    static Settings Tuned();

    explicit PhysicsWorld(const Settings& settings = Tuned());
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The scene's world, added with the tuned settings when the scene has none yet (the first
    // collider or body does this; scenes add their world up front, since a system must not be
    // added from inside another system's hook).
    static PhysicsWorld& For(Scene& scene);

    const Settings& GetSettings() const { return _settings; }

    void FixedStep(float dt) override;
    void AfterFixedStep() override;

    // Takes in pending changes of colliders, bodies and Transforms without stepping (queries do
    // this themselves).
    void SyncTransforms();

    // The closest hit within `maxDistance` (clamped to 10000 units) among colliders whose
    // object's layer is in `layerMask`.
    bool Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::Collide);
    // Every hit, nearest first.
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask,
                                       QueryTriggers triggers = QueryTriggers::Collide);

    // Wall-clock cost of the last FixedStep (transform sync, simulation, write-back), in
    // milliseconds, and totals since the world was made.
    double LastStepMilliseconds() const { return _lastStepMs; }
    double TotalStepMilliseconds() const { return _totalStepMs; }
    int64_t StepCount() const { return _stepCount; }

    // Broadphase pairs, narrowphase manifolds and contact points of the last step.
    struct Stats {
        int pairs = 0;
        int manifolds = 0;
        int contacts = 0;
    };
    Stats GetStats() const;

    // Dynamic bodies in the world, and how many of them are asleep.
    size_t DynamicBodyCount() const;
    size_t SleepingBodyCount() const;

    // The shared, unscaled hull of a mesh in this world (built on first use, kept while the mesh
    // lives). Null for a mesh with fewer than four distinct vertices.
    std::shared_ptr<btConvexHullShape> HullFor(const std::shared_ptr<Mesh>& mesh);
    // The primitive a mesh's vertices fit (Kind::None when they fit none), in the mesh's
    // coordinates; cached with its hull.
    PrimitiveFit::Result PrimitiveFor(const std::shared_ptr<Mesh>& mesh);
    size_t HullCount() const { return _hulls.size(); }

private:
    friend class Collider;
    friend class Rigidbody;

    struct PairKey {
        const Collider* a;
        const Collider* b;
        bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const;
    };
    struct TrackedPair {
        Handle<Collider> a;
        Handle<Collider> b;
    };
    struct HullEntry {
        std::weak_ptr<Mesh> mesh;
        const void* data = nullptr;
        size_t vertexCount = 0;
        std::shared_ptr<btConvexHullShape> shape;
        PrimitiveFit::Result fit;
    };
    const HullEntry* EntryFor(const std::shared_ptr<Mesh>& mesh);

    // Colliders and bodies join and leave the world alike: their registered flag and world
    // pointer, the world's list of them and its list of those with changes to resolve. Enlist is
    // false when `member` was already registered.
    template <typename T> bool Enlist(T& member, std::vector<T*>& members);
    template <typename T> void Delist(T& member, std::vector<T*>& members, std::vector<T*>& dirty);
    void Register(Collider& c);
    void Unregister(Collider& c);
    void MarkDirty(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);
    void MarkDirty(Rigidbody& b, bool regather);

    void Resolve();
    void DetachCollider(Collider& c);
    Rigidbody* FindBody(const Collider& c) const;
    void BuildShape(Collider& c);
    void CreateStandalone(Collider& c);
    void RebuildBody(Rigidbody& b);
    void AddBody(Rigidbody& b);
    void PullBody(Rigidbody& b);
    void RefilterAll();
    void SyncBodies();
    // Whether the scene changed since the last sync (transforms, layers, colliders, bodies, the
    // collision matrix); SyncChanges takes the changes in.
    bool InSync() const;
    void SyncChanges();
    void SyncStandalone();
    // Poses of the bodies the step moved into their Transforms; true when one of them carries
    // standalone colliders (triggers), which follow at the next sync.
    bool WriteBack(float dt);
    void Freeze(Rigidbody& b);
    // Struck: set moving by a blow, it moves off with kinetic friction.
    void Unfreeze(Rigidbody& b, bool struck = false);
    // A body asleep with its group woken by the world (what held it moved, a trigger reached it),
    // not by a blow: it wakes held by static friction (see Settings::stickAfterRest).
    void WakeFromSleep(btCollisionObject& object);
    void Stick(Rigidbody& b);
    void Unstick(Rigidbody& b);
    void DropStaticPairs(btCollisionObject& object);
    void RecordDisturbance(const Rigidbody& b);
    void ScanContacts();
    void WakeRestingBodies();
    void WakeBodiesAround(btCollisionObject& object);
    void DropPairs(const Collider& c);
    Collider* ColliderOf(const btCollisionObject* object, int childIndex) const;
    void Deliver(const TrackedPair& pair, int kind);
    void CollectRayHits(const Ray& ray, float maxDistance, uint32_t layerMask, QueryTriggers triggers,
                        bool closestOnly, std::vector<RaycastHit>& out);

    Settings _settings;
    std::unique_ptr<btDefaultCollisionConfiguration> _configuration;
    // Contacts of hull pairs (see HullPairAlgorithm); outlives the dispatcher and its pairs.
    std::unique_ptr<btCollisionAlgorithmCreateFunc> _hullPairs;
    std::unique_ptr<btCollisionDispatcher> _dispatcher;
    std::unique_ptr<btBroadphaseInterface> _broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> _solver;
    std::unique_ptr<btOverlapFilterCallback> _filter;
    std::unique_ptr<btDiscreteDynamicsWorld> _world;

    std::vector<Collider*> _colliders;
    std::vector<Rigidbody*> _bodies;
    std::vector<Collider*> _dirtyColliders;
    std::vector<Rigidbody*> _dirtyBodies;
    std::unordered_map<const Mesh*, HullEntry> _hulls;
    uint64_t _matrixVersion = 0;
    // Transform::LatestVersion() and GameObject::LayerChanges() at the last sync with the scene
    // (a step's own write-back keeps it in sync).
    uint64_t _syncedTransforms = ~uint64_t(0);
    uint64_t _syncedLayers = ~uint64_t(0);
    int _nextBodyId = 1;

    // Where bodies moved away from or started moving since the last step: frozen bodies resting
    // there must wake.
    struct Disturbance {
        glm::vec3 min;
        glm::vec3 max;
        float y;
    };
    std::vector<Disturbance> _disturbed;

    std::vector<TrackedPair> _pairs;
    std::unordered_map<PairKey, size_t, PairKeyHash> _pairIndex;
    std::vector<TrackedPair> _pendingExits;

    double _lastStepMs = 0.0;
    double _totalStepMs = 0.0;
    int64_t _stepCount = 0;
};

} // namespace engine

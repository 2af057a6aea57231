/*
 * Keeps one process-wide table of which layers collide, and forwards ray casts to the scene's
 * physics world. Edits to the table raise a version number only when a mask really changes, so a
 * caller can compare versions instead of masks. Ray casts don't consult the table; they filter by
 * the mask passed in.
 */
#include "engine/physics/Physics.h"

#include "engine/Scene.h"
#include "engine/physics/PhysicsWorld.h"

#include <cassert>

namespace engine {

namespace {

struct LayerMatrix {
    uint32_t masks[32];
    // Starts at 1, so a stored copy that begins at 0 counts as out of date.
    uint64_t version = 1;
    LayerMatrix() {
        for (uint32_t& m : masks) {
            m = Physics::kAllLayers;
        }
    }
};

LayerMatrix& Matrix() {
    static LayerMatrix matrix;
    return matrix;
}

} // namespace

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    assert(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32);
    LayerMatrix& m = Matrix();
    const uint32_t bitA = 1u << layerA;
    const uint32_t bitB = 1u << layerB;
    const uint32_t beforeA = m.masks[layerA];
    const uint32_t beforeB = m.masks[layerB];
    // Both rows are written to keep the table symmetric: ignoring 3 and 5 clears bit 5 of masks[3]
    // and bit 3 of masks[5].
    if (ignore) {
        m.masks[layerA] &= ~bitB;
        m.masks[layerB] &= ~bitA;
    } else {
        m.masks[layerA] |= bitB;
        m.masks[layerB] |= bitA;
    }
    if (m.masks[layerA] != beforeA || m.masks[layerB] != beforeB) {
        ++m.version;
    }
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    assert(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32);
    // One row is enough, since the table is symmetric.
    return (Matrix().masks[layerA] & (1u << layerB)) == 0;
}

uint32_t Physics::CollisionMask(int layer) {
    assert(layer >= 0 && layer < 32);
    return Matrix().masks[layer];
}

uint64_t Physics::MatrixVersion() {
    return Matrix().version;
}

void Physics::ResetLayerCollisions() {
    LayerMatrix& m = Matrix();
    bool changed = false;
    for (uint32_t& mask : m.masks) {
        // Must compare before the mask is overwritten.
        changed = changed || mask != kAllLayers;
        mask = kAllLayers;
    }
    if (changed) {
        ++m.version;
    }
}

bool Physics::Raycast(Scene& scene, const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                      QueryTriggers triggers) {
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    // Without a world the && stops before `hit` is passed on.
    return world != nullptr && world->Raycast(ray, maxDistance, layerMask, hit, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Scene& scene, const Ray& ray, float maxDistance,
                                            uint32_t layerMask, QueryTriggers triggers) {
    PhysicsWorld* world = scene.GetSystem<PhysicsWorld>();
    if (world == nullptr) {
        return {};
    }
    return world->RaycastAll(ray, maxDistance, layerMask, triggers);
}

} // namespace engine

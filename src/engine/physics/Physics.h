#pragma once

#include "engine/physics/RaycastHit.h"
#include "engine/render/Ray.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace engine {

class Scene;

// Process-wide physics settings (the layer collision matrix) and ray casts against a scene's
// physics world. Main thread only.
//
// Layers are the GameObject layers 0..31. By default every layer collides with every layer; a
// pair of layers that ignore each other produces neither contacts nor trigger reports, and a
// change applies to every world at its next step.
class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Bit i is set when `layer` collides with layer i.
    static uint32_t CollisionMask(int layer);
    // Changes each time the matrix changes (worlds compare it to refilter their pairs).
    static uint64_t MatrixVersion();
    // Every layer collides with every layer again.
    static void ResetLayerCollisions();

    // The closest hit of `ray` within `maxDistance` among colliders whose object's layer is in
    // `layerMask`, in the scene's physics world. False (and `hit` untouched) when nothing is hit
    // or the scene has no physics world.
    static bool Raycast(Scene& scene, const Ray& ray, float maxDistance, uint32_t layerMask, RaycastHit& hit,
                        QueryTriggers triggers = QueryTriggers::Collide);
    // Every hit, nearest first.
    static std::vector<RaycastHit> RaycastAll(Scene& scene, const Ray& ray, float maxDistance,
                                              uint32_t layerMask = kAllLayers,
                                              QueryTriggers triggers = QueryTriggers::Collide);
};

} // namespace engine

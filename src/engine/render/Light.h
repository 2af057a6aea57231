#pragma once

#include "engine/Color.h"

#include <glm/vec3.hpp>

namespace engine {

// The scene's one directional light plus a flat ambient term. The lit colour of a surface is
// albedo * (ambient + color * intensity * max(0, dot(n, -direction))) plus a small highlight.
struct DirectionalLight {
    glm::vec3 direction{0.3f, -1.0f, 0.5f}; // the way the light travels (world space, any length)
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 0.7f;
    Color ambient{0.4f, 0.42f, 0.48f, 1.0f};
};

} // namespace engine

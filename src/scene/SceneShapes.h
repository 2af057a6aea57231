#pragma once

#include "engine/Color.h"
#include "engine/Scene.h"

#include <glm/vec3.hpp>

namespace engine {
class MeshRenderer;
}

namespace beadloom {

// Small construction helpers the world-space builders share.

// A renderer of one of the asset cache's primitives ("Cube", "Sphere", "Cylinder"), tinted.
engine::MeshRenderer& AddRenderer(engine::GameObject& go, const char* primitive, engine::Color color);

// A tinted box at `center` (world) of `size`, optionally with a box collider of the same size.
engine::GameObject& AddBox(engine::Scene& scene, const char* name, engine::Transform* parent,
                           glm::vec3 center, glm::vec3 size, engine::Color color, bool collider);

} // namespace beadloom

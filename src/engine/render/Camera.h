#pragma once

#include "engine/render/Ray.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// A perspective camera in the engine's left-handed world (x right, y up, z forward): with the
// identity rotation it looks along +z. Screen points are in pixels of the viewport, origin at the
// top-left corner, y pointing down (the same pixels as the UI draw list and the platform events).
struct Camera {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;

    // Puts the camera at `eye` looking at `target`.
    static Camera LookingAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up = {0, 1, 0});

    glm::vec3 Forward() const { return rotation * glm::vec3(0, 0, 1); }
    glm::mat4 ViewMatrix() const;
    // Maps view space to GL clip space (depth -1..1).
    glm::mat4 ProjectionMatrix(float aspect) const;
    glm::mat4 ViewProjection(glm::vec2 viewportSize) const;

    // The ray from the camera through a screen point, starting on the near plane.
    Ray ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 viewportSize) const;
    // x, y in screen pixels; z the distance in front of the camera along its forward axis
    // (negative behind it).
    glm::vec3 WorldToScreenPoint(const glm::vec3& world, glm::vec2 viewportSize) const;
};

} // namespace engine

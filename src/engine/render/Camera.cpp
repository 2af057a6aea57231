/*
 * Builds the matrices of a left-handed perspective camera and converts between screen pixels and
 * world space. Both conversions go through ViewProjection(), so they agree only when given the
 * same viewport size.
 */
#include "engine/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace engine {

Camera Camera::LookingAt(const glm::vec3& eye, const glm::vec3& target, const glm::vec3& up) {
    Camera c;
    c.position = eye;
    // quatLookAtLH gives the rotation whose +z axis points along the direction.
    c.rotation = glm::quatLookAtLH(glm::normalize(target - eye), up);
    return c;
}

glm::mat4 Camera::ViewMatrix() const {
    const glm::mat4 world = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(world);
}

glm::mat4 Camera::ProjectionMatrix(float aspect) const {
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

glm::mat4 Camera::ViewProjection(glm::vec2 viewportSize) const {
    // A viewport of no height, as for a minimised window, gets a square aspect instead of a
    // division by zero.
    const float aspect = viewportSize.y > 0.0f ? viewportSize.x / viewportSize.y : 1.0f;
    return ProjectionMatrix(aspect) * ViewMatrix();
}

// Unprojects the pixel at both ends of the depth range and joins them. In a 720x1280 viewport
// (360, 640) becomes NDC (0, 0) and (0, 0) becomes (-1, 1). Both viewport sides must be non-zero.
Ray Camera::ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 viewportSize) const {
    const glm::mat4 inv = glm::inverse(ViewProjection(viewportSize));
    const float ndcX = 2.0f * screenPoint.x / viewportSize.x - 1.0f;
    const float ndcY = 1.0f - 2.0f * screenPoint.y / viewportSize.y;
    glm::vec4 nearPoint = inv * glm::vec4(ndcX, ndcY, -1.0f, 1.0f);
    glm::vec4 farPoint = inv * glm::vec4(ndcX, ndcY, 1.0f, 1.0f);
    nearPoint /= nearPoint.w;
    farPoint /= farPoint.w;
    Ray ray;
    ray.origin = glm::vec3(nearPoint);
    ray.direction = glm::normalize(glm::vec3(farPoint) - glm::vec3(nearPoint));
    return ray;
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world, glm::vec2 viewportSize) const {
    const glm::vec4 clip = ViewProjection(viewportSize) * glm::vec4(world, 1.0f);
    const float depth = glm::dot(world - position, Forward());
    // w is near zero for points level with the camera, which have no place on screen; the
    // viewport's centre is returned. Behind the camera x and y come out mirrored, so check the
    // sign of z first.
    if (std::abs(clip.w) < 1e-12f) {
        return {viewportSize.x * 0.5f, viewportSize.y * 0.5f, depth};
    }
    const glm::vec3 ndc = glm::vec3(clip) / clip.w;
    return {(ndc.x + 1.0f) * 0.5f * viewportSize.x, (1.0f - ndc.y) * 0.5f * viewportSize.y, depth};
}

} // namespace engine

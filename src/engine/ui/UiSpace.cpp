/*
 * Builds the matrix from an element to its root canvas, turns a screen point into a ray in canvas
 * space, and intersects that ray with the element's plane. ScreenRay's ray and ToCanvas's matrix
 * are the two inputs of HitPlane, so both must refer to the same root canvas. Nothing is stored
 * between calls: a matrix goes stale as soon as a transform in its chain changes.
 */
#include "engine/ui/UiSpace.h"

#include "engine/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

glm::mat4 LocalMatrixOf(const Transform& t) {
    if (const RectTransform* rt = RectTransform::Find(t.gameObject())) {
        return rt->LocalMatrix();
    }
    // Multiplied in this order, a point is scaled first, then rotated, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), t.LocalPosition());
    m *= glm::mat4_cast(t.LocalRotation());
    return glm::scale(m, t.LocalScale());
}

} // namespace

glm::mat4 UiSpace::ToCanvas(const RectTransform& rect, Canvas** root) {
    // The topmost canvas at or above the element ends the chain.
    const Transform* top = nullptr;
    Canvas* rootCanvas = nullptr;
    // The walk goes on past the first canvas, and each higher one overwrites the last, so a nested
    // canvas is treated as an ordinary link of the chain.
    for (const Transform* t = &rect.transform(); t != nullptr; t = t->Parent()) {
        if (auto* c = t->gameObject().GetComponent<Canvas>()) {
            rootCanvas = c;
            top = t;
        }
    }
    if (root != nullptr) {
        *root = rootCanvas;
    }
    glm::mat4 m(1.0f);
    // The root canvas's own matrix is left out, since its space is the target; a rect on that
    // canvas gets the identity. Parents multiply from the left: for an element E in a panel P the
    // result is P * E.
    for (const Transform* t = &rect.transform(); t != nullptr && t != top; t = t->Parent()) {
        m = LocalMatrixOf(*t) * m;
    }
    return m;
}

glm::mat4 UiSpace::Between(const RectTransform& from, const RectTransform& to) {
    return glm::inverse(ToCanvas(to)) * ToCanvas(from);
}

std::optional<UiSpace::CanvasRay> UiSpace::ScreenRay(const Canvas& root, glm::vec2 screenPoint,
                                                     glm::vec2 screenSize, const Camera* camera) {
    if (root.IsOverlay()) {
        const glm::mat4 toCanvas = glm::inverse(root.CanvasToScreen());
        const glm::vec4 p = toCanvas * glm::vec4(screenPoint, 0.0f, 1.0f);
        // HitPlane rejects hits behind the origin, so the ray starts far back; an element with
        // canvas z below -10000 would be missed.
        return CanvasRay{{p.x, p.y, -1.0e4f}, {0.0f, 0.0f, 1.0f}};
    }
    if (camera == nullptr) {
        return std::nullopt;
    }
    const Ray ray = camera->ScreenPointToRay(screenPoint, screenSize);
    const glm::mat4 worldToCanvas = root.transform().WorldToLocalMatrix();
    const glm::vec3 origin = glm::vec3(worldToCanvas * glm::vec4(ray.origin, 1.0f));
    // w = 0 keeps the canvas's translation out of the direction. The length is not restored, so
    // HitPlane's t counts in lengths of this vector.
    const glm::vec3 direction = glm::vec3(worldToCanvas * glm::vec4(ray.direction, 0.0f));
    return CanvasRay{origin, direction};
}

std::optional<glm::vec2> UiSpace::HitPlane(const glm::mat4& toCanvas, const CanvasRay& ray) {
    // Plane of the element in canvas space: through toCanvas * (0,0,0) with normal along the
    // image of its z axis (the cross product of its x and y axes).
    const glm::vec3 origin = glm::vec3(toCanvas[3]);
    const glm::vec3 ax = glm::vec3(toCanvas[0]);
    const glm::vec3 ay = glm::vec3(toCanvas[1]);
    const glm::vec3 n = glm::cross(ax, ay);
    const float denom = glm::dot(n, ray.direction);
    // An element with its x or y axis scaled to zero also ends here, because its normal is then
    // the zero vector.
    if (std::abs(denom) < 1e-12f) {
        return std::nullopt;
    }
    const float t = glm::dot(n, origin - ray.origin) / denom;
    if (t < 0.0f) {
        return std::nullopt;
    }
    const glm::vec3 hit = ray.origin + ray.direction * t;
    // Solve hit - origin = u * ax + v * ay in the plane (least squares on the 2x2 normal system).
    const glm::vec3 d = hit - origin;
    // Example: ax = (2,0,0), ay = (0,3,0), d = (4,3,0) give a11 = 4, a22 = 9, b1 = 8, b2 = 9, det
    // = 36, so u = 72 / 36 = 2 and v = 36 / 36 = 1.
    const float a11 = glm::dot(ax, ax);
    const float a12 = glm::dot(ax, ay);
    const float a22 = glm::dot(ay, ay);
    const float b1 = glm::dot(ax, d);
    const float b2 = glm::dot(ay, d);
    const float det = a11 * a22 - a12 * a12;
    if (std::abs(det) < 1e-20f) {
        return std::nullopt; // scaled to nothing
    }
    return glm::vec2((b1 * a22 - b2 * a12) / det, (a11 * b2 - a12 * b1) / det);
}

Rect UiSpace::BoundsInCanvas(const glm::mat4& toCanvas, const Rect& rect) {
    const glm::vec2 corners[4] = {
        {rect.x, rect.y}, {rect.x, rect.YMax()}, {rect.XMax(), rect.YMax()}, {rect.XMax(), rect.y}};
    // The box starts inside out, so the first corner sets all four sides. A 10 x 4 rect at the
    // origin, turned 90 degrees counter-clockwise, gives x from -4 to 0 and y from 0 to 10.
    float x0 = std::numeric_limits<float>::max();
    float y0 = x0;
    float x1 = -x0;
    float y1 = -x0;
    for (const glm::vec2& c : corners) {
        const glm::vec4 p = toCanvas * glm::vec4(c, 0.0f, 1.0f);
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace engine

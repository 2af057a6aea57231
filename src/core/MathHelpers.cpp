/*
 * Vector comparison and stepping, with one template serving both positions and colours.
 */
#include "core/MathHelpers.h"

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <cmath>

namespace beadloom {

namespace {

template <typename V> V MoveTowardsVector(const V& current, const V& target, float maxStep) {
    const V delta = target - current;
    const float squared = glm::dot(delta, delta);
    // Comparing squares avoids a square root. Equal points return here, so the division below
    // never sees a zero length.
    if (squared == 0.0f || (maxStep > 0.0f && squared <= maxStep * maxStep)) {
        return target;
    }
    // Written as a negation so that a NaN step also stays put.
    if (!(maxStep > 0.0f)) {
        return current;
    }
    // From (0,0,0) to (3,4,0) with step 2: the squared length is 25, the factor 2/5, the result
    // (1.2, 1.6, 0).
    return current + delta * (maxStep / std::sqrt(squared));
}

} // namespace

bool MathHelpers::PositionsEqual(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = a - b;
    return glm::dot(d, d) < kEqualitySquaredBound;
}

glm::vec3 MathHelpers::MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxStep) {
    return MoveTowardsVector(current, target, maxStep);
}

engine::Color MathHelpers::MoveTowards(const engine::Color& current, const engine::Color& target,
                                       float maxStep) {
    // Alpha counts towards the distance, so all four channels share one step.
    return engine::Color(MoveTowardsVector(current.ToVec4(), target.ToVec4(), maxStep));
}

} // namespace beadloom

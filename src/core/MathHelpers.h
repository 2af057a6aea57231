#pragma once

#include "engine/Color.h"

#include <glm/vec3.hpp>

namespace beadloom {

// Small vector helpers shared by bead flight, fades and the coin fly-up.
class MathHelpers {
public:
    MathHelpers() = delete;

    // The game's equality bound: a squared distance below this is "the same".
    static constexpr float kEqualitySquaredBound = 9.99999944e-11f;

    // Positions are equal when their squared distance is below kEqualitySquaredBound.
    static bool PositionsEqual(const glm::vec3& a, const glm::vec3& b);
    // Colours are equal by the same bound on the four differences (engine::Color's ==).
    static bool ColorsEqual(const engine::Color& a, const engine::Color& b) { return a == b; }

    // Moves `current` straight towards `target` by at most `maxStep` (world units), landing exactly
    // on the target when it is that close or closer. A step of zero or less does not move.
    static glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxStep);
    // The same for a colour taken as the four-vector (r, g, b, a).
    static engine::Color MoveTowards(const engine::Color& current, const engine::Color& target,
                                     float maxStep);
};

} // namespace beadloom

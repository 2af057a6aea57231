#pragma once

#include <glm/vec3.hpp>

#include <vector>

namespace engine {

// A smooth curve through its points (uniform Catmull-Rom; the end segments use mirrored
// phantom points, so the curve starts and ends exactly at the first and last point), sampled by
// arc length: Evaluate(0.5) is half way along the length, not half way through the points. Points
// are in whatever space the user chooses (a path tween can map them through a transform).
class CatmullRomPath {
public:
    CatmullRomPath() = default;
    explicit CatmullRomPath(std::vector<glm::vec3> points, int samplesPerSegment = 16);

    const std::vector<glm::vec3>& Points() const { return _points; }
    float Length() const { return _lengths.empty() ? 0.0f : _lengths.back(); }
    bool Empty() const { return _points.empty(); }

    // The point at fraction `f` (0..1, clamped) of the length; the only point for one point.
    glm::vec3 Evaluate(float f) const;
    // The unit direction of travel at fraction `f` (zero for a path of no length).
    glm::vec3 Tangent(float f) const;
    // The curve by its own parameter: segment i covers u in [i, i + 1].
    glm::vec3 PointAtParameter(float u) const;

private:
    float ParameterAt(float f) const;

    std::vector<glm::vec3> _points;
    // Arc-length table: _lengths[k] is the length up to parameter _params[k].
    std::vector<float> _params;
    std::vector<float> _lengths;
};

} // namespace engine

/*
 * Evaluates a spline by distance travelled. The constructor walks the curve once and records the
 * accumulated length at evenly spaced parameters; Evaluate and Tangent turn a length fraction into
 * a parameter through that table, then compute the curve itself. The points and the table are not
 * changed after construction, so they stay in step.
 */
#include "engine/tween/CatmullRomPath.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

CatmullRomPath::CatmullRomPath(std::vector<glm::vec3> points, int samplesPerSegment)
    : _points(std::move(points)) {
    // With fewer than two points the table stays empty and Length() is 0, which the other methods
    // test for.
    if (_points.size() < 2) {
        return;
    }
    const int segments = static_cast<int>(_points.size()) - 1;
    const int samples = std::max(1, samplesPerSegment);
    // One entry per sample plus the start: 3 points at 16 samples make 2 * 16 + 1 = 33.
    _params.reserve(static_cast<size_t>(segments * samples + 1));
    _lengths.reserve(_params.capacity());
    _params.push_back(0.0f);
    _lengths.push_back(0.0f);
    glm::vec3 last = _points.front();
    for (int s = 0; s < segments; ++s) {
        for (int k = 1; k <= samples; ++k) {
            const float u = static_cast<float>(s) + static_cast<float>(k) / static_cast<float>(samples);
            const glm::vec3 p = PointAtParameter(u);
            _params.push_back(u);
            // Adds up straight chords, so the length is an approximation that improves with more
            // samples.
            _lengths.push_back(_lengths.back() + glm::length(p - last));
            last = p;
        }
    }
}

glm::vec3 CatmullRomPath::PointAtParameter(float u) const {
    if (_points.empty()) {
        return glm::vec3(0.0f);
    }
    const int n = static_cast<int>(_points.size());
    if (n == 1) {
        return _points.front();
    }
    u = std::clamp(u, 0.0f, static_cast<float>(n - 1));
    // The cap keeps the very end inside the last segment: with 4 points, u = 3 gives i = 2 and t =
    // 1 rather than a segment past the end.
    const int i = std::min(n - 2, static_cast<int>(std::floor(u)));
    const float t = u - static_cast<float>(i);
    const glm::vec3& p1 = _points[static_cast<size_t>(i)];
    const glm::vec3& p2 = _points[static_cast<size_t>(i + 1)];
    const glm::vec3 p0 = i > 0 ? _points[static_cast<size_t>(i - 1)] : 2.0f * p1 - p2;
    const glm::vec3 p3 = i + 2 < n ? _points[static_cast<size_t>(i + 2)] : 2.0f * p2 - p1;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return 0.5f * ((2.0f * p1) + (-p0 + p2) * t + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * t2 +
                   (-p0 + 3.0f * p1 - 3.0f * p2 + p3) * t3);
}

// Finds the first table entry at or beyond the wanted length and interpolates from the one before.
// With lengths 0, 2, 6 at parameters 0, 1, 2, f = 0.5 wants 3, a quarter of the way from 2 to 6,
// and gives 1.25.
float CatmullRomPath::ParameterAt(float f) const {
    if (_lengths.size() < 2 || Length() <= 0.0f) {
        return 0.0f;
    }
    const float want = std::clamp(f, 0.0f, 1.0f) * Length();
    const auto it = std::lower_bound(_lengths.begin(), _lengths.end(), want);
    if (it == _lengths.begin()) {
        return 0.0f;
    }
    if (it == _lengths.end()) {
        return _params.back();
    }
    const size_t k = static_cast<size_t>(it - _lengths.begin());
    const float span = _lengths[k] - _lengths[k - 1];
    const float w = span > 0.0f ? (want - _lengths[k - 1]) / span : 0.0f;
    return _params[k - 1] + (_params[k] - _params[k - 1]) * w;
}

glm::vec3 CatmullRomPath::Evaluate(float f) const {
    if (_points.size() < 2) {
        return _points.empty() ? glm::vec3(0.0f) : _points.front();
    }
    if (f >= 1.0f) {
        return _points.back(); // exactly the last point, so an arrival test can compare
    }
    return PointAtParameter(ParameterAt(f));
}

glm::vec3 CatmullRomPath::Tangent(float f) const {
    if (_points.size() < 2 || Length() <= 0.0f) {
        return glm::vec3(0.0f);
    }
    const float u = ParameterAt(f);
    const float h = 1e-3f;
    const float maxU = static_cast<float>(_points.size() - 1);
    // A central difference; at either end the clamp makes it one-sided. Normalising removes the
    // step size.
    const glm::vec3 d = PointAtParameter(std::min(maxU, u + h)) - PointAtParameter(std::max(0.0f, u - h));
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec3(0.0f);
}

} // namespace engine

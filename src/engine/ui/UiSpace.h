#pragma once

#include "engine/render/Rect.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <optional>

namespace engine {

class Canvas;
class RectTransform;
struct Camera;

// Coordinate helpers shared by layout, ray casts and drawing.
//
// Spaces: an element's own space (canvas units, y up, origin at its pivot); its root canvas's
// space (the same for the canvas object: the origin is the canvas's pivot, the screen centre for
// an overlay canvas); screen pixels (origin top-left, y down); the world (world-space canvases).
class UiSpace {
public:
    // The matrix from `rect`'s own space to its root canvas's space, through the local matrices
    // (position, rotation, scale, draw scale) of every object between them. `root` receives the
    // root canvas, null when there is none above (the matrix then ends at the topmost object).
    static glm::mat4 ToCanvas(const RectTransform& rect, Canvas** root = nullptr);
    // From `from`'s own space to `to`'s own space (both under the same root canvas).
    static glm::mat4 Between(const RectTransform& from, const RectTransform& to);

    // A ray in the canvas's space for a screen point: along +z through the point for an overlay
    // canvas; the camera's ray for a world-space canvas (none without a camera). Returns the
    // origin and direction.
    struct CanvasRay {
        glm::vec3 origin;
        glm::vec3 direction;
    };
    static std::optional<CanvasRay> ScreenRay(const Canvas& root, glm::vec2 screenPoint, glm::vec2 screenSize,
                                              const Camera* camera);

    // Where a canvas-space ray meets the plane z = 0 of the space `toCanvas` maps from, in that
    // space; none when the ray runs along the plane or (for world canvases) behind its origin.
    static std::optional<glm::vec2> HitPlane(const glm::mat4& toCanvas, const CanvasRay& ray);

    // The axis-aligned box around a rect of an element's space, in canvas space.
    static Rect BoundsInCanvas(const glm::mat4& toCanvas, const Rect& rect);
};

} // namespace engine

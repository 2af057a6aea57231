#pragma once

#include "engine/Color.h"
#include "engine/tween/CatmullRomPath.h"
#include "engine/tween/TweenHandle.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class MeshRenderer;
class Object;
class RectTransform;
class Transform;

// Starts tweens. Each returns the handle of a tween that runs from the value its target has when
// the tween starts (after any delay) to the value given, over `seconds` of scaled frame time
// (SetUnscaled for real time). Every tween stops by itself, without OnComplete, when its target
// (the component, or the object of a Transform) is destroyed.
class Tweens {
public:
    // World position, local position, local scale.
    static TweenHandle Move(Transform& transform, glm::vec3 to, float seconds);
    static TweenHandle MoveLocal(Transform& transform, glm::vec3 to, float seconds);
    static TweenHandle Scale(Transform& transform, glm::vec3 to, float seconds);
    // Local rotation, the shortest way (slerp).
    static TweenHandle Rotate(Transform& transform, glm::quat to, float seconds);
    // Local Euler angles in degrees, component by component (so 0 -> 720 spins twice).
    static TweenHandle RotateEuler(Transform& transform, glm::vec3 toDegrees, float seconds);
    // A UI element's anchored position (canvas units).
    static TweenHandle AnchoredPosition(RectTransform& rect, glm::vec2 to, float seconds);

    // A graphic's (Image, Text) colour, or only its alpha.
    static TweenHandle ColorTo(Graphic& graphic, Color to, float seconds);
    static TweenHandle Alpha(Graphic& graphic, float to, float seconds);
    static TweenHandle Alpha(CanvasGroup& group, float to, float seconds);
    static TweenHandle Fill(Image& image, float to, float seconds);
    // A renderer's "_Color".
    static TweenHandle ColorTo(MeshRenderer& renderer, Color to, float seconds);

    // A float from `from` to `to` handed to `set` each frame; `owner` (may be null) stops it
    // when destroyed. Progress p (eased) gives from + (to - from) * p.
    static TweenHandle Value(float from, float to, float seconds, std::function<void(float)> set,
                             const Object* owner = nullptr);
    // Nothing but time: for delays with OnComplete and events.
    static TweenHandle Delay(float seconds, const Object* owner = nullptr);

    // Moves along `path` from 0 % to 100 % of its length. Points are in `space`'s local space when
    // given (followed as that transform moves: a path fixed to a moving tube), else world space.
    // With orientToPath the transform's forward axis turns along the direction of travel.
    struct PathOptions {
        const Transform* space = nullptr;
        bool orientToPath = false;
        glm::vec3 up{0.0f, 1.0f, 0.0f};
    };
    static TweenHandle MovePath(Transform& transform, CatmullRomPath path, float seconds,
                                PathOptions options);
    static TweenHandle MovePath(Transform& transform, CatmullRomPath path, float seconds) {
        return MovePath(transform, std::move(path), seconds, PathOptions{});
    }

    // An empty sequence: fill it with Append, Join, Insert, AppendInterval, AppendCallback.
    static TweenHandle Sequence();
};

} // namespace engine

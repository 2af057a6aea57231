/*
 * Builds tweens by pairing a track with the object whose destruction stops it, and hands both to
 * TweenManager::Create. Tracks and lambdas hold plain references to what they animate. That works
 * because the tween tests its target before calling Begin or Apply, so the target passed must be
 * the animated component or the object it belongs to.
 */
#include "engine/tween/Tweens.h"

#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenTrack.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <glm/gtc/quaternion.hpp>

#include <memory>

namespace engine {

namespace {

template <typename T>
TweenHandle Make(const Object* target, float seconds, std::function<T()> get,
                 std::function<void(const T&)> set, T to) {
    return TweenManager::Create(std::make_unique<ValueTrack<T>>(std::move(get), std::move(set), to), seconds,
                                target);
}

// Slerp turns at an even rate, which mixing the quaternion parts would not; p above 1 from a Back
// ease turns past _to.
class RotationTrack final : public TweenTrack {
public:
    RotationTrack(Transform& t, glm::quat to) : _t(t), _to(to) {}
    void Begin() override { _from = _t.LocalRotation(); }
    void Apply(float p) override { _t.SetLocalRotation(glm::slerp(_from, _to, p)); }

private:
    Transform& _t;
    glm::quat _from{1, 0, 0, 0};
    glm::quat _to;
};

// Has no Begin, as the start is fixed at creation. From 10 to 20, p = 0.25 passes 12.5 and an
// overshoot of 1.1 passes 21.
class CallbackTrack final : public TweenTrack {
public:
    CallbackTrack(float from, float to, std::function<void(float)> set)
        : _from(from), _to(to), _set(std::move(set)) {}
    void Apply(float p) override { _set(_from + (_to - _from) * p); }

private:
    float _from;
    float _to;
    std::function<void(float)> _set;
};

class PathTrack final : public TweenTrack {
public:
    PathTrack(Transform& t, CatmullRomPath path, Tweens::PathOptions options)
        : _t(t), _path(std::move(path)), _options(options) {
        if (_options.space != nullptr) {
            // The pointer in _options can't tell when its object is gone, so a handle is kept
            // beside it and tested before the pointer is used in Apply.
            _space = &_options.space->gameObject();
        }
    }
    void Apply(float p) override {
        glm::vec3 point = _path.Evaluate(p);
        glm::vec3 tangent = _path.Tangent(p);
        if (_options.space != nullptr) {
            // The space's object may die before the mover: then the path stays where it was.
            if (!_space.IsAlive()) {
                return;
            }
            point = _options.space->TransformPoint(point);
            tangent = _options.space->TransformDirection(tangent);
        }
        _t.SetPosition(point);
        // A near-zero tangent gives no direction, so the rotation is left as it was. LookAt takes
        // a point, here one tangent ahead of the position just set.
        if (_options.orientToPath && glm::length(tangent) > 1e-6f) {
            _t.LookAt(point + tangent, _options.up);
        }
    }

private:
    Transform& _t;
    CatmullRomPath _path;
    Tweens::PathOptions _options;
    Handle<GameObject> _space;
};

} // namespace

TweenHandle Tweens::Move(Transform& t, glm::vec3 to, float seconds) {
    return Make<glm::vec3>(
        &t.gameObject(), seconds, [&t] { return t.Position(); },
        [&t](const glm::vec3& v) { t.SetPosition(v); }, to);
}

TweenHandle Tweens::MoveLocal(Transform& t, glm::vec3 to, float seconds) {
    return Make<glm::vec3>(
        &t.gameObject(), seconds, [&t] { return t.LocalPosition(); },
        [&t](const glm::vec3& v) { t.SetLocalPosition(v); }, to);
}

TweenHandle Tweens::Scale(Transform& t, glm::vec3 to, float seconds) {
    return Make<glm::vec3>(
        &t.gameObject(), seconds, [&t] { return t.LocalScale(); },
        [&t](const glm::vec3& v) { t.SetLocalScale(v); }, to);
}

TweenHandle Tweens::Rotate(Transform& t, glm::quat to, float seconds) {
    return TweenManager::Create(std::make_unique<RotationTrack>(t, to), seconds, &t.gameObject());
}

// Mixes the angles as plain numbers, so full turns survive: from 0 to 720, p = 0.25 sets 180.
TweenHandle Tweens::RotateEuler(Transform& t, glm::vec3 toDegrees, float seconds) {
    return Make<glm::vec3>(
        &t.gameObject(), seconds, [&t] { return t.LocalEulerAngles(); },
        [&t](const glm::vec3& v) { t.SetLocalEulerAngles(v); }, toDegrees);
}

TweenHandle Tweens::AnchoredPosition(RectTransform& rect, glm::vec2 to, float seconds) {
    return Make<glm::vec2>(
        &rect, seconds, [&rect] { return rect.AnchoredPosition(); },
        [&rect](const glm::vec2& v) { rect.SetAnchoredPosition(v); }, to);
}

// vec4 supplies the arithmetic ValueTrack needs. The whole colour is written each step, so if an
// Alpha tween runs on the same graphic, the later write decides the alpha.
TweenHandle Tweens::ColorTo(Graphic& g, Color to, float seconds) {
    return Make<glm::vec4>(
        &g, seconds, [&g] { return g.color.ToVec4(); }, [&g](const glm::vec4& v) { g.color = Color(v); },
        to.ToVec4());
}

TweenHandle Tweens::Alpha(Graphic& g, float to, float seconds) {
    return Make<float>(
        &g, seconds, [&g] { return g.color.a; }, [&g](const float& a) { g.color.a = a; }, to);
}

TweenHandle Tweens::Alpha(CanvasGroup& group, float to, float seconds) {
    return Make<float>(
        &group, seconds, [&group] { return group.alpha; }, [&group](const float& a) { group.alpha = a; }, to);
}

// Nothing is clamped here: with OutBack from 0 to 1, the value written goes above 1 for a while.
TweenHandle Tweens::Fill(Image& image, float to, float seconds) {
    return Make<float>(
        &image, seconds, [&image] { return image.fillAmount; },
        [&image](const float& f) { image.fillAmount = f; }, to);
}

TweenHandle Tweens::ColorTo(MeshRenderer& r, Color to, float seconds) {
    return Make<glm::vec4>(
        &r, seconds, [&r] { return r.GetColor().ToVec4(); },
        [&r](const glm::vec4& v) { r.SetColor(Color(v)); }, to.ToVec4());
}

// With a null owner the tween runs until it ends or is killed, so whatever set captures must last
// that long.
TweenHandle Tweens::Value(float from, float to, float seconds, std::function<void(float)> set,
                          const Object* owner) {
    return TweenManager::Create(std::make_unique<CallbackTrack>(from, to, std::move(set)), seconds, owner);
}

// With a null track ApplyAt sets nothing while the playhead still moves. seconds is the length,
// not the delay, so OnStart fires at the first step and OnComplete at the end.
TweenHandle Tweens::Delay(float seconds, const Object* owner) {
    return TweenManager::Create(nullptr, seconds, owner);
}

TweenHandle Tweens::MovePath(Transform& t, CatmullRomPath path, float seconds, PathOptions options) {
    return TweenManager::Create(std::make_unique<PathTrack>(t, std::move(path), options), seconds,
                                &t.gameObject());
}

// The sequence has no target, so a child whose own target dies is skipped while the others play
// on. Left empty, it has length 0 and completes at its first step.
TweenHandle Tweens::Sequence() {
    return TweenManager::CreateSequence();
}

} // namespace engine

/*
 * Builds a plain Camera from the object's transform and the lens fields on every call, so changes
 * to either take effect at once.
 */
#include "engine/render/SceneCamera.h"

#include "engine/Screen.h"
#include "engine/Transform.h"

namespace engine {

Camera SceneCamera::ToCamera() const {
    Camera c;
    c.position = transform().Position();
    c.rotation = transform().Rotation();
    c.fieldOfView = fieldOfView;
    c.nearClip = nearClip;
    c.farClip = farClip;
    return c;
}

Ray SceneCamera::ScreenPointToRay(glm::vec2 screenPoint) const {
    return ToCamera().ScreenPointToRay(screenPoint, {Screen::Width(), Screen::Height()});
}

glm::vec3 SceneCamera::WorldToScreenPoint(const glm::vec3& world) const {
    return ToCamera().WorldToScreenPoint(world, {Screen::Width(), Screen::Height()});
}

void SceneCamera::OnEnable() {
    // A camera enabled while another is main does not replace it, and becomes main only if a later
    // OnEnable finds the slot empty.
    if (_main == nullptr) {
        _main = this;
    }
}

void SceneCamera::OnDisable() {
    if (_main == this) {
        _main = nullptr;
    }
}

} // namespace engine

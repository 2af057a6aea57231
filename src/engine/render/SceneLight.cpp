/*
 * Hands the renderer a snapshot of the light, aimed by its object's transform.
 */
#include "engine/render/SceneLight.h"

#include "engine/Transform.h"

namespace engine {

DirectionalLight SceneLight::ToLight() const {
    DirectionalLight l;
    l.direction = transform().Forward();
    l.color = color;
    l.intensity = intensity;
    l.ambient = ambient;
    return l;
}

void SceneLight::OnEnable() {
    if (_main == nullptr) {
        _main = this;
    }
}

void SceneLight::OnDisable() {
    // Disabling an extra light leaves the main one in place.
    if (_main == this) {
        _main = nullptr;
    }
}

} // namespace engine

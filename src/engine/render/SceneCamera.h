#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/render/Camera.h"
#include "engine/render/Ray.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace engine {

// The scene's camera: a perspective view from its object's transform (looking along the
// object's forward axis). The first enabled one is Main().
class SceneCamera : public Component {
public:
    float fieldOfView = 60.0f; // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    Color backgroundColor{0.93f, 0.91f, 0.96f, 1.0f};

    static SceneCamera* Main() { return _main; }

    Camera ToCamera() const;
    // Screen points in pixels, origin top-left, y down (Screen::Width/Height).
    Ray ScreenPointToRay(glm::vec2 screenPoint) const;
    Ray ScreenPointToRay(glm::vec2 screenPoint, glm::vec2 viewportSize) const {
        return ToCamera().ScreenPointToRay(screenPoint, viewportSize);
    }
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline SceneCamera* _main = nullptr;
};

} // namespace engine

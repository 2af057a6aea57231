#pragma once

#include "engine/Component.h"
#include "engine/render/Light.h"

namespace engine {

// The scene's directional light: it shines along its object's forward axis. The first enabled
// one lights the scene.
class SceneLight : public Component {
public:
    Color color{1.0f, 0.97f, 0.92f, 1.0f};
    float intensity = 0.7f;
    Color ambient{0.4f, 0.42f, 0.48f, 1.0f};

    static SceneLight* Main() { return _main; }
    DirectionalLight ToLight() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    static inline SceneLight* _main = nullptr;
};

} // namespace engine

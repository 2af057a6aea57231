#pragma once

#include "engine/Scene.h"
#include "engine/render/Renderer.h"

#include <functional>
#include <vector>

namespace engine {

// Draws the scene once per frame (the Render hook of the frame loop): the active MeshRenderers
// and world particle systems through the main SceneCamera and SceneLight, then every registered
// pass (the UI canvases).
// The renderer is owned by the runner and outlives the scene.
class RenderSystem : public SceneSystem {
public:
    using Pass = std::function<void(Renderer&)>;

    RenderSystem(Scene& scene, Renderer& renderer) : _scene(scene), _renderer(renderer) {}

    // Passes run in the order added, after the 3D items are submitted.
    void AddPass(Pass pass) { _passes.push_back(std::move(pass)); }
    Renderer& GetRenderer() { return _renderer; }

    void Render() override;

private:
    Scene& _scene;
    Renderer& _renderer;
    std::vector<Pass> _passes;
    std::vector<ParticleInstance> _particleScratch;
};

} // namespace engine

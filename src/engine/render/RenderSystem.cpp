/*
 * Feeds one whole frame to the renderer: layout and clear colour first, then camera, light,
 * meshes, particles and the added passes. Nothing is drawn until EndFrame, which plans and
 * executes what was queued. Meshes go over as raw pointers, so they must stay alive until then.
 */
#include "engine/render/RenderSystem.h"

#include "engine/Screen.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/SceneCamera.h"
#include "engine/render/SceneLight.h"

namespace engine {

void RenderSystem::Render() {
    const SceneCamera* camera = SceneCamera::Main();
    const Color clear = camera != nullptr ? camera->backgroundColor : Color(0.1f, 0.1f, 0.12f, 1.0f);
    // Bars around a letterboxed screen: the background, a shade darker.
    const Color bars(clear.r * 0.85f, clear.g * 0.85f, clear.b * 0.85f, 1.0f);
    _renderer.SetTargetLayout(Screen::WindowWidth(), Screen::WindowHeight(), Screen::OffsetX(),
                              Screen::OffsetY(), bars);
    _renderer.BeginFrame(Screen::Width(), Screen::Height(), clear);
    // With no main camera the renderer keeps the camera it was last given, and the 3D items are
    // still submitted; the light below works the same way.
    if (camera != nullptr) {
        _renderer.SetCamera(camera->ToCamera());
    }
    if (const SceneLight* light = SceneLight::Main()) {
        _renderer.SetLight(light->ToLight());
    }
    for (const MeshRenderer* r : MeshRenderer::ActiveIn(_scene)) {
        if (r->visible && r->mesh) {
            _renderer.Submit3D(r->mesh.get(), r->transform().LocalToWorldMatrix(), r->GetColor(),
                               r->material);
        }
    }
    for (const ParticleSystem* ps : ParticleSystem::ActiveIn(_scene)) {
        if (ps->drawInWorld && ps->ParticleCount() > 0) {
            // One buffer serves all the systems, since SubmitParticles copies the instances before
            // the next clear.
            _particleScratch.clear();
            ps->AppendInstances(_particleScratch);
            _renderer.SubmitParticles(ps->material, _particleScratch);
        }
    }
    for (auto& pass : _passes) {
        pass(_renderer);
    }
    _renderer.EndFrame();
}

} // namespace engine

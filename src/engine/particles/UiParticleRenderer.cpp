/*
 * Turns the live particles of the system on the same object into quads in a canvas mesh. Awake
 * finds the system and takes over its drawing; Populate only reads it, while the system simulates
 * itself in its own Update.
 */
#include "engine/particles/UiParticleRenderer.h"

#include "engine/GameObject.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/UiMesh.h"

#include <cmath>
#include <vector>

namespace engine {

void UiParticleRenderer::Awake() {
    Graphic::Awake();
    raycastTarget = false;
    _system = GetComponent<ParticleSystem>();
    if (_system != nullptr) {
        _system->drawInWorld = false;
    }
}

void UiParticleRenderer::Populate(UiMesh& mesh, const Rect& /*rect*/, float groupAlpha) const {
    if (_system == nullptr || _system->ParticleCount() == 0) {
        return;
    }
    // Kept between calls so that its memory is reused; it must be cleared first, because
    // AppendInstances adds to the end.
    thread_local std::vector<ParticleInstance> scratch;
    scratch.clear();
    _system->AppendInstances(scratch, true);
    const Color tint = DrawColor(groupAlpha);
    const UiMaterial material{_system->material.texture};
    static const std::array<glm::vec2, 4> uvs = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1),
                                                 glm::vec2(0, 1)};
    for (const ParticleInstance& p : scratch) {
        const float c = std::cos(p.rotation);
        const float s = std::sin(p.rotation);
        // ax and ay are half the quad's edges after rotation. The corners below must follow the
        // order of uvs: o - ax - ay gets (0, 0).
        const glm::vec2 ax = glm::vec2(c, s) * (p.size.x * 0.5f);
        const glm::vec2 ay = glm::vec2(-s, c) * (p.size.y * 0.5f);
        const glm::vec2 o{p.position.x, p.position.y};
        const Color color(p.color.r * tint.r, p.color.g * tint.g, p.color.b * tint.b, p.color.a * tint.a);
        mesh.AddQuad(material, {o - ax - ay, o + ax - ay, o + ax + ay, o - ax + ay}, uvs, color);
    }
}

} // namespace engine

#pragma once

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/ui/RaycastResult.h"

#include <vector>

namespace engine {
class ParticleSystem;
}

namespace beadloom {

// The tube's two particle streams (at its mouth and at its exit) in the selected colour. They run
// while the pointer is held over open floor (no UI element at all under it) and a colour that is
// not yet completed is selected; they stop when the pointer goes up, on ColorCompleted and on
// LevelWon. Whether the tube actually hits the input surface does not matter.
class PipeParticlesControl : public engine::Component {
public:
    engine::ParticleSystem* exitParticle = nullptr;
    engine::ParticleSystem* entryParticle = nullptr;

    // Sets the streams' start colour to `color`'s red, green and blue, keeping their own alpha.
    void EnableParticleActivation(const engine::Color& color);
    void DisableParticles();
    bool ColorIsSelected() const { return _colorSelected; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void ColorCompleted(const engine::Color& color);
    bool PointerOverUi();
    void SetPlaying(bool playing);

    bool _colorSelected = false;
    std::vector<engine::RaycastResult> _uiHits;
};

} // namespace beadloom

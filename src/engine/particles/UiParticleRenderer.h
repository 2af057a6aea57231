#pragma once

#include "engine/ui/Graphic.h"

namespace engine {

class ParticleSystem;

// Draws the ParticleSystem on the same object on its canvas, in canvas order with the other
// graphics (so it batches with them and is clipped and faded like them). The system should
// simulate in Local space: positions are canvas units from the element's pivot, y up. Never hit
// by ray casts. Taking the system over turns its world drawing off.
class UiParticleRenderer final : public Graphic {
public:
    void Populate(UiMesh& mesh, const Rect& rect, float groupAlpha) const override;

protected:
    void Awake() override;

private:
    ParticleSystem* _system = nullptr;
};

} // namespace engine

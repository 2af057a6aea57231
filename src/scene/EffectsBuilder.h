#pragma once

#include "scene/SceneContext.h"
#include "scene/TubeBuilder.h"

namespace beadloom {

class FXManager;
class PipeParticlesControl;
class PipePulse;

// The tube's effects and the bead bursts ("effects"): the streams at the tube's mouth and exit,
// the pulse that runs up the tube for each bead (wired to the mouth), the spinning rotor on the
// elbow, and the FX manager with the "Exit" puff and "Death" arrival burst pools.
struct EffectsParts {
    PipeParticlesControl* streams = nullptr;
    PipePulse* pulse = nullptr;
    FXManager* fx = nullptr;
};
EffectsParts BuildEffects(const SceneContext& ctx, const TubeParts& tube);

} // namespace beadloom

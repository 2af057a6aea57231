#pragma once

#include "scene/SceneContext.h"

namespace beadloom {

class HapticsManager;
class SoundsManager;

// Sounds and haptics ("sounds", "haptics"): one object carrying both managers, their clips loaded
// from the settings' resource names through the run's audio device, pulses through its haptics.
struct SoundsParts {
    SoundsManager* sounds = nullptr;
    HapticsManager* haptics = nullptr;
};
SoundsParts BuildSounds(const SceneContext& ctx);

} // namespace beadloom

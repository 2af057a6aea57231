/*
 * Stands in for a device by appending pulses to a list that grows until Clear.
 */
#include "engine/haptics/HapticsRecorder.h"

#include <spdlog/spdlog.h>

namespace engine {

void HapticsRecorder::Play(HapticPulse pulse) {
    _played.push_back(pulse);
    spdlog::debug("Haptic pulse: {}", HapticPulseName(pulse));
}

} // namespace engine

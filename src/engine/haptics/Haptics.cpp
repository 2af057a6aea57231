/*
 * Chooses the haptics implementation at start-up, falling back to the recorder so that callers get
 * a usable object even without a device, and names pulses for the logs.
 */
#include "engine/haptics/Haptics.h"

#include "engine/Debug.h"
#include "engine/haptics/HapticsRecorder.h"
#include "engine/haptics/SdlHaptics.h"

#include <string>

namespace engine {

const char* HapticPulseName(HapticPulse pulse) {
    switch (pulse) {
    case HapticPulse::Light: return "Light";
    case HapticPulse::Medium: return "Medium";
    case HapticPulse::Warning: return "Warning";
    }
    // Reached only by a value outside the enumerators.
    return "?";
}

std::unique_ptr<Haptics> Haptics::Open(bool headless) {
    if (!headless) {
        std::string why;
        if (auto sdl = SdlHaptics::Open(&why)) {
            return sdl;
        }
        Debug::Log("No haptic device ({}): pulses are only recorded", why);
    }
    return std::make_unique<HapticsRecorder>();
}

} // namespace engine

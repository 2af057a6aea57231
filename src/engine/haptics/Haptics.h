#pragma once

#include <memory>

namespace engine {

enum class HapticPulse {
    Light,   // a light impact
    Medium,  // a medium impact
    Warning, // a warning notification
};

const char* HapticPulseName(HapticPulse pulse);

// The haptics service: fires short pulses. Open gives SDL's rumble on the first haptic device
// that supports it, or else a HapticsRecorder. Main thread only.
class Haptics {
public:
    virtual ~Haptics() = default;

    // `headless`: never touch the platform, always the recorder.
    static std::unique_ptr<Haptics> Open(bool headless);

    virtual void Play(HapticPulse pulse) = 0;
    // True when pulses reach a real device.
    virtual bool HasDevice() const = 0;
};

} // namespace engine

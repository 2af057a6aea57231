#pragma once

#include "engine/haptics/Haptics.h"

#include <memory>
#include <string>

struct _SDL_Haptic;

namespace engine {

// Pulses as SDL rumble effects (strength and length per pulse in SdlHaptics.cpp). Owns the SDL
// haptic subsystem while it lives.
class SdlHaptics final : public Haptics {
public:
    // Nothing (and the reason in `why`) when no haptic device with rumble exists.
    static std::unique_ptr<SdlHaptics> Open(std::string* why);
    ~SdlHaptics() override;
    SdlHaptics(const SdlHaptics&) = delete;
    SdlHaptics& operator=(const SdlHaptics&) = delete;

    void Play(HapticPulse pulse) override;
    bool HasDevice() const override { return true; }

private:
    explicit SdlHaptics(_SDL_Haptic* haptic) : _haptic(haptic) {}

    _SDL_Haptic* _haptic;
};

} // namespace engine

/*
 * Plays pulses as rumble on a single SDL device. Open starts the haptic subsystem and takes the
 * first device whose rumble initialises; the object then owns both until its destructor gives them
 * back.
 */
#include "engine/haptics/SdlHaptics.h"

#include "engine/Debug.h"

#include <SDL.h>

namespace engine {
namespace {

struct Rumble {
    float strength; // 0..1
    Uint32 milliseconds;
};

Rumble RumbleFor(HapticPulse pulse) {
    switch (pulse) {
    case HapticPulse::Light: return {0.3f, 15};
    case HapticPulse::Medium: return {0.6f, 30};
    case HapticPulse::Warning: return {1.0f, 120};
    }
    // A value outside the enumerators gives no strength and no length.
    return {0.0f, 0};
}

} // namespace

std::unique_ptr<SdlHaptics> SdlHaptics::Open(std::string* why) {
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        *why = std::string("SDL haptics: ") + SDL_GetError();
        return nullptr;
    }
    const int count = SDL_NumHaptics();
    for (int i = 0; i < count; ++i) {
        SDL_Haptic* haptic = SDL_HapticOpen(i);
        if (haptic == nullptr) {
            continue;
        }
        // SDL needs rumble initialised on a device before SDL_HapticRumblePlay can use it, so a
        // device that fails here is closed and the next one tried.
        if (SDL_HapticRumbleSupported(haptic) == SDL_TRUE && SDL_HapticRumbleInit(haptic) == 0) {
            const char* name = SDL_HapticName(i);
            Debug::Log("Haptics: \"{}\"", name != nullptr ? name : "?");
            return std::unique_ptr<SdlHaptics>(new SdlHaptics(haptic));
        }
        SDL_HapticClose(haptic);
    }
    *why = count == 0 ? "none found" : "none of them can rumble";
    // Balances the init above, since no object exists whose destructor would do it.
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    return nullptr;
}

SdlHaptics::~SdlHaptics() {
    // The device goes before the subsystem it was opened from.
    SDL_HapticClose(_haptic);
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHaptics::Play(HapticPulse pulse) {
    const Rumble r = RumbleFor(pulse);
    if (SDL_HapticRumblePlay(_haptic, r.strength, r.milliseconds) != 0) {
        Debug::Log("Haptic pulse {} failed: {}", HapticPulseName(pulse), SDL_GetError());
    }
}

} // namespace engine

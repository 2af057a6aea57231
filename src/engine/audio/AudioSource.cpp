#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

namespace engine {

void AudioSource::SetPitch(float pitch) {
    // A pitch of 0 or below (or NaN) from data would be an error for the mixer: keep it audible.
    _pitch = std::isnan(pitch) ? 1.0f : std::clamp(pitch, kMinPitch, kMaxPitch);
    ApplySettings();
}

void AudioSource::SetVolume(float volume) {
    _volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    ApplySettings();
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    ApplySettings();
}

} // namespace engine

/*
 * Hands out idle sources from a list filled in the constructor; a source is free again as soon as
 * its own IsPlaying says so.
 */
#include "engine/audio/AudioSourcePool.h"

namespace engine {

AudioSourcePool::AudioSourcePool(AudioDevice& device, int count) {
    // A negative count would become a huge size_t in the cast, so it is raised to 0 and the pool
    // stays empty.
    _sources.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        _sources.push_back(device.CreateSource());
    }
}

AudioSource* AudioSourcePool::FreeSource() {
    for (auto& source : _sources) {
        if (!source->IsPlaying()) {
            return source.get();
        }
    }
    return nullptr;
}

AudioSource* AudioSourcePool::Play(const std::shared_ptr<const AudioClip>& clip, float pitch) {
    AudioSource* source = FreeSource();
    if (source == nullptr) {
        return nullptr;
    }
    // The source still has the settings of its last use: loop and pitch are replaced here, its
    // volume is kept.
    source->SetLoop(false);
    source->SetPitch(pitch);
    source->SetClip(clip);
    source->Play();
    return source;
}

void AudioSourcePool::StopAll() {
    for (auto& source : _sources) {
        source->Stop();
    }
}

} // namespace engine

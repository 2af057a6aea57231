#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"

#include <memory>
#include <vector>

namespace engine {

// A fixed set of sources the game draws from: a request takes the first source that is not
// playing, and a source whose sound has finished is free again. Nothing is allocated after
// construction. Must not outlive the device that made its sources.
class AudioSourcePool {
public:
    AudioSourcePool(AudioDevice& device, int count);

    // The first source that is not playing, in creation order, or null when every one is busy
    // (the caller drops its request).
    AudioSource* FreeSource();
    // Plays `clip` once on a free source at `pitch`; the source, or null when all are busy.
    AudioSource* Play(const std::shared_ptr<const AudioClip>& clip, float pitch = 1.0f);

    int Size() const { return static_cast<int>(_sources.size()); }
    AudioSource& At(int index) { return *_sources.at(static_cast<size_t>(index)); }
    void StopAll();

private:
    std::vector<std::unique_ptr<AudioSource>> _sources;
};

} // namespace engine

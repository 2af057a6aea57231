#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>

namespace engine {

// One voice the game plays clips on. Made by an AudioDevice; it must not outlive the device's
// run (after the device closes every operation does nothing). Main thread only.
//
// Pitch is a playback-rate factor (1: as recorded, 1.5: a fifth up and 1.5 times as fast), kept
// within [kMinPitch, kMaxPitch]; volume is a gain in [0, 1]. Both apply at once, also to what
// is already playing.
class AudioSource {
public:
    static constexpr float kMinPitch = 0.05f;
    static constexpr float kMaxPitch = 4.0f;

    virtual ~AudioSource() = default;

    void SetClip(std::shared_ptr<const AudioClip> clip) { _clip = std::move(clip); }
    const std::shared_ptr<const AudioClip>& Clip() const { return _clip; }

    void SetPitch(float pitch);
    float Pitch() const { return _pitch; }
    void SetVolume(float volume);
    float Volume() const { return _volume; }
    // Whether Play repeats the clip until Stop (one-shots never loop).
    void SetLoop(bool loop);
    bool Loop() const { return _loop; }

    // Plays the source's clip from its start, replacing what Play started before.
    virtual void Play() = 0;
    // Plays a clip once on top of whatever the source plays, at volume * volumeScale.
    virtual void PlayOneShot(const std::shared_ptr<const AudioClip>& clip, float volumeScale = 1.0f) = 0;
    // Stops the clip and every one-shot.
    virtual void Stop() = 0;
    // True while the clip or a one-shot is sounding.
    virtual bool IsPlaying() const = 0;

protected:
    // Pushes pitch, volume and loop to the platform.
    virtual void ApplySettings() = 0;

private:
    std::shared_ptr<const AudioClip> _clip;
    float _pitch = 1.0f;
    float _volume = 1.0f;
    bool _loop = false;
};

} // namespace engine

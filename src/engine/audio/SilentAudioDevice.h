#pragma once

#include "engine/audio/AudioDevice.h"

namespace engine {

// The last fallback: no OpenAL device at all. Clips still load (and bad ones still warn), sources
// keep their settings and never play.
class SilentAudioDevice final : public AudioDevice {
public:
    AudioDeviceKind Kind() const override { return AudioDeviceKind::Silent; }
    std::unique_ptr<AudioSource> CreateSource() override;
    void SetMasterVolume(float volume) override { (void)volume; }
    int SampleRate() const override { return 0; }

protected:
    void Upload(const std::shared_ptr<AudioClip>& clip) override { (void)clip; }
};

} // namespace engine

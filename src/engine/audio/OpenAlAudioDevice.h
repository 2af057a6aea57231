#pragma once

#include "engine/audio/AudioDevice.h"

#include <memory>
#include <string>

namespace engine {

// Audio on OpenAL Soft: the platform's output device, or the ALC_SOFT_loopback device that mixes
// 16-bit stereo into a buffer on request. Each source is a clip voice plus kOneShotVoices voices
// for one-shots; sources are non-positional (relative to the listener, no distance fall-off).
class OpenAlAudioDevice final : public AudioDevice {
public:
    static constexpr int kOneShotVoices = 2;

    // Nothing (and the reason in `why`) when the device or its context cannot be made.
    static std::unique_ptr<OpenAlAudioDevice> OpenSpeaker(const std::string& deviceName, std::string* why);
    static std::unique_ptr<OpenAlAudioDevice> OpenLoopback(int sampleRate, std::string* why);

    ~OpenAlAudioDevice() override;
    OpenAlAudioDevice(const OpenAlAudioDevice&) = delete;
    OpenAlAudioDevice& operator=(const OpenAlAudioDevice&) = delete;

    AudioDeviceKind Kind() const override;
    std::unique_ptr<AudioSource> CreateSource() override;
    void SetMasterVolume(float volume) override;
    void Advance(double seconds) override;
    std::vector<int16_t> Render(int frames) override;
    int SampleRate() const override;

    // What the device and its sources share; outlives the device while sources hold it.
    struct State;

protected:
    void Upload(const std::shared_ptr<AudioClip>& clip) override;

private:
    explicit OpenAlAudioDevice(std::shared_ptr<State> state);

    std::shared_ptr<State> _state;
};

} // namespace engine

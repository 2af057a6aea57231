#pragma once

#include "engine/audio/DecodedAudio.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace engine {

// A sound ready to play: decoded PCM plus, once an audio device has taken it, the device's buffer
// for it. A clip that could not be read is silent (no samples) and plays as nothing. Clips are
// made by an AudioDevice (LoadClip, CreateClip) and shared by the sources that play them.
class AudioClip {
public:
    AudioClip(std::string name, DecodedAudio audio);

    // Reads WAV or Ogg Vorbis bytes (told apart by their first bytes). Bytes that do not decode
    // give a warning naming the clip and the reason, and a silent clip.
    static std::shared_ptr<AudioClip> Decode(std::string name, std::span<const uint8_t> bytes);

    const std::string& Name() const { return _name; }
    bool IsSilent() const { return _audio.samples.empty(); }
    int Channels() const { return _audio.channels; }
    int SampleRate() const { return _audio.sampleRate; }
    size_t FrameCount() const { return _audio.FrameCount(); }
    double LengthSeconds() const;
    const DecodedAudio& Audio() const { return _audio; }

    // The device's buffer for this clip (0: none). Set by the device that uploaded it; cleared
    // when that device closes.
    uint32_t DeviceBuffer() const { return _deviceBuffer; }
    void SetDeviceBuffer(uint32_t buffer) { _deviceBuffer = buffer; }

private:
    std::string _name;
    DecodedAudio _audio;
    uint32_t _deviceBuffer = 0;
};

} // namespace engine

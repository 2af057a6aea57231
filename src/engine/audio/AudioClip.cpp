/*
 * Wraps decoded PCM under a name. Decode picks the reader by content, and unknown or broken bytes
 * still end in a valid clip with empty audio, so callers need no null check.
 */
#include "engine/audio/AudioClip.h"

#include "engine/Debug.h"
#include "engine/audio/OggReader.h"
#include "engine/audio/WavReader.h"

namespace engine {

AudioClip::AudioClip(std::string name, DecodedAudio audio)
    : _name(std::move(name)), _audio(std::move(audio)) {}

// A sample rate of zero gives length 0 instead of a division by zero; 22050 frames at 44100 Hz
// give 0.5.
double AudioClip::LengthSeconds() const {
    return _audio.sampleRate > 0 ? static_cast<double>(FrameCount()) / _audio.sampleRate : 0.0;
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::string name, std::span<const uint8_t> bytes) {
    DecodeResult result;
    if (WavReader::Sniff(bytes)) {
        result = WavReader::Decode(bytes);
    } else if (OggReader::Sniff(bytes)) {
        result = OggReader::Decode(bytes);
    } else {
        result.error = "neither a WAV nor an Ogg Vorbis file";
    }
    if (!result.Ok()) {
        Debug::LogWarning("Audio clip \"{}\" does not decode: {}; it plays as silence", name, result.error);
        return std::make_shared<AudioClip>(std::move(name), DecodedAudio{});
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(result.audio));
}

} // namespace engine

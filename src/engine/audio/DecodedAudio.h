#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// PCM ready for playback: signed 16-bit samples, interleaved when stereo (left, right).
struct DecodedAudio {
    int channels = 1;       // 1 or 2
    int sampleRate = 44100; // frames per second
    std::vector<int16_t> samples;

    size_t FrameCount() const { return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0; }
};

// What a clip reader returns: the audio, or the reason it could not be read (audio empty).
struct DecodeResult {
    DecodedAudio audio;
    std::string error; // empty on success

    bool Ok() const { return error.empty(); }
};

// The limits every reader enforces, so a clip from data cannot ask for absurd amounts of memory.
inline constexpr int kMinSampleRate = 1000;
inline constexpr int kMaxSampleRate = 192000;
// Two minutes at 48 kHz: far longer than any sound effect, small enough for a phone (23 MB stereo).
inline constexpr size_t kMaxClipFrames = size_t{48000} * 120;

} // namespace engine

/*
 * Builds test sounds and measures rendered ones, with no audio library involved. A generated sine
 * is used directly as PCM or turned into WAV bytes by small little-endian writers, and those bytes
 * can be saved as a resource file. On the way back, one function estimates the frequency from zero
 * crossings and another finds the loudest sample. All of it is inline so that several test files
 * can include the header.
 */
#pragma once

// Clips made in the tests: sine waves as PCM or as WAV files, and a frequency meter for what
// the loopback device renders.

#include "engine/audio/DecodedAudio.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <vector>

namespace audio_test {

inline engine::DecodedAudio Sine(double hz, double seconds, int rate = 44100, int channels = 1,
                                 double amplitude = 0.5) {
    engine::DecodedAudio a;
    a.channels = channels;
    a.sampleRate = rate;
    // A fractional last frame is cut off. Every channel gets the same value, and the default
    // amplitude peaks near 16384, half of full scale.
    const auto frames = static_cast<size_t>(seconds * rate);
    for (size_t i = 0; i < frames; ++i) {
        const double v = amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate);
        for (int c = 0; c < channels; ++c) {
            a.samples.push_back(static_cast<int16_t>(std::lround(v * 32767.0)));
        }
    }
    return a;
}

// Low byte first, as RIFF requires: 0x1234 is stored as 0x34, 0x12. Higher bits are discarded.
inline void Put16(std::vector<uint8_t>& out, unsigned v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
inline void Put32(std::vector<uint8_t>& out, uint32_t v) {
    Put16(out, v & 0xffffu);
    Put16(out, v >> 16);
}
inline void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(tag[i]));
    }
}

// A RIFF/WAVE image of 16-bit PCM.
inline std::vector<uint8_t> WavBytes(const engine::DecodedAudio& a) {
    std::vector<uint8_t> out;
    const auto dataBytes = static_cast<uint32_t>(a.samples.size() * 2);
    PutTag(out, "RIFF");
    // The 36 bytes are the WAVE tag (4), the fmt chunk with its header (24) and the header of the
    // data chunk (8).
    Put32(out, 36 + dataBytes);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, 1);
    Put16(out, static_cast<unsigned>(a.channels));
    Put32(out, static_cast<uint32_t>(a.sampleRate));
    // Bytes per second: each frame takes two bytes per channel.
    Put32(out, static_cast<uint32_t>(a.sampleRate * a.channels * 2));
    Put16(out, static_cast<unsigned>(a.channels * 2));
    Put16(out, 16);
    PutTag(out, "data");
    Put32(out, dataBytes);
    for (int16_t s : a.samples) {
        // The cast keeps the bit pattern of negative samples, so -2 is written as 0xfffe.
        Put16(out, static_cast<uint16_t>(s));
    }
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The frequency of the loudest tone in one channel of interleaved samples, from the times of its
// rising zero crossings (interpolated between samples), after skipping `skipFrames`.
inline double MeasureHz(const std::vector<int16_t>& samples, int channels, int rate, size_t skipFrames = 0) {
    const size_t frames = samples.size() / static_cast<size_t>(channels);
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    // Starts one frame late because every step looks back at the previous frame. Only channel 0 is
    // read.
    for (size_t i = skipFrames + 1; i < frames; ++i) {
        const double a = samples[(i - 1) * channels];
        const double b = samples[i * channels];
        // Strictly below zero, then zero or above: a sample of exactly 0 is counted once. The
        // crossing is placed on the line between the two; from -100 to 300 it lies a quarter of a
        // frame after the first.
        if (a < 0.0 && b >= 0.0) {
            const double t = static_cast<double>(i - 1) + (-a / (b - a));
            if (first < 0.0) {
                first = t;
            }
            last = t;
            ++crossings;
        }
    }
    // One crossing gives no period to measure, so silence and very short input yield 0.
    if (crossings < 2) {
        return 0.0;
    }
    // N crossings enclose N - 1 periods: 441 crossings spread over 44100 frames at 44100 Hz give
    // 440.
    return (crossings - 1) * rate / (last - first);
}

inline int Peak(const std::vector<int16_t>& samples, size_t skipSamples = 0) {
    int peak = 0;
    for (size_t i = skipSamples; i < samples.size(); ++i) {
        // Widening to int first lets -32768 give 32768, which does not fit in 16 bits.
        peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    }
    return peak;
}

} // namespace audio_test

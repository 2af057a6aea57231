#pragma once

// Fuzz inputs for the clip readers. A WAV input goes to WavReader as it is. An Ogg input has the
// checksum of every whole page recomputed first, so the fuzzer reaches the Vorbis decoder
// behind the page check instead of stopping at a checksum it cannot guess (a crafted file has
// right checksums too). Nothing may crash, and a clip that decodes is well formed.

#include "engine/audio/DecodedAudio.h"
#include "engine/audio/OggReader.h"
#include "engine/audio/WavReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace fuzzing {

inline void CheckDecoded(const engine::DecodeResult& r) {
    if (!r.Ok()) {
        if (!r.audio.samples.empty()) {
            std::abort(); // a failed read hands out no samples
        }
        return;
    }
    const auto& a = r.audio;
    if ((a.channels != 1 && a.channels != 2) || a.samples.empty() || a.samples.size() % a.channels != 0 ||
        a.sampleRate < engine::kMinSampleRate || a.sampleRate > engine::kMaxSampleRate ||
        a.FrameCount() > engine::kMaxClipFrames) {
        std::abort();
    }
}

inline void RunWavClip(const uint8_t* data, size_t size) {
    CheckDecoded(engine::WavReader::Decode(std::span<const uint8_t>(data, size)));
}

inline void RunOggClip(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    for (size_t at = 0; at < bytes.size();) {
        const std::span<uint8_t> rest(bytes.data() + at, bytes.size() - at);
        const size_t page = engine::OggReader::PageSize(rest);
        if (page == 0) {
            break;
        }
        const uint32_t crc = engine::OggReader::PageChecksum(rest.first(page));
        for (int i = 0; i < 4; ++i) {
            rest[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
        }
        at += page;
    }
    CheckDecoded(engine::OggReader::Decode(bytes));
}

} // namespace fuzzing

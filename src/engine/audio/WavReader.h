#pragma once

#include "engine/audio/DecodedAudio.h"

#include <cstdint>
#include <span>

namespace engine {

// Reads RIFF/WAVE clips: uncompressed PCM (format 1, or extensible with the PCM sub-format),
// 8-bit unsigned or 16-bit signed, mono or stereo. Every read is checked against the size of the
// buffer; a data chunk that claims more bytes than the file holds is cut to the whole frames that
// are present (streaming writers leave the size unset).
class WavReader {
public:
    static DecodeResult Decode(std::span<const uint8_t> bytes);
    // True when the bytes start like a WAVE file.
    static bool Sniff(std::span<const uint8_t> bytes);
};

} // namespace engine

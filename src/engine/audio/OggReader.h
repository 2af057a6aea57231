#pragma once

#include "engine/audio/DecodedAudio.h"

#include <cstdint>
#include <span>

namespace engine {

// Reads Ogg Vorbis clips, mono or stereo, through libvorbisfile (the reference decoder). The decoder is
// handed only checked bytes: the file must be a sequence of whole Ogg pages (capture pattern, version 0,
// segment table and body inside the file) whose checksums match. The decoded length is capped at
// kMaxClipFrames, so a small file cannot expand into unbounded memory. (stb_vorbis crashes on crafted setup
// headers, and libsndfile leaks the Vorbis state of a stream it refuses: both were tried and dropped.)
class OggReader {
public:
    static DecodeResult Decode(std::span<const uint8_t> bytes);
    // True when the bytes start like an Ogg stream.
    static bool Sniff(std::span<const uint8_t> bytes);

    // The Ogg checksum of one page (CRC-32, polynomial 0x04c11db7, the checksum field read as 0).
    static uint32_t PageChecksum(std::span<const uint8_t> page);
    // The size of the page starting at `bytes` (header, segment table and body), or 0 when the
    // header is malformed or the page does not fit.
    static size_t PageSize(std::span<const uint8_t> bytes);
};

} // namespace engine

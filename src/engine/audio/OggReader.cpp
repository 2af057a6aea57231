/*
 * Turns an Ogg Vorbis file held in memory into interleaved 16-bit samples. Decode first walks the
 * whole file page by page with PageSize and PageChecksum, and then feeds the same bytes to
 * vorbisfile through Read, which moves a MemoryFile cursor. A refusal comes back as text in the
 * result's error, with no samples beside it.
 */
#include "engine/audio/OggReader.h"

#include <vorbis/vorbisfile.h>

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

namespace engine {
namespace {

// The fixed part of a page header, whose last byte (26) counts the segments; the checksum takes
// bytes 22 to 25.
constexpr size_t kHeaderSize = 27;
constexpr size_t kChecksumOffset = 22;

// Built on the first call: entry i is the remainder of byte i, worked from its top bit down. For i
// = 1, seven shifts bring the bit to the top and the eighth drops it and leaves the polynomial, so
// entry 1 is 0x04c11db7.
const std::array<uint32_t, 256>& ChecksumTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            }
            t[i] = r;
        }
        return t;
    }();
    return table;
}

// Little-endian, put together byte by byte, so neither the alignment of `p` nor the host's byte
// order matters.
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// The decoder reads the checked bytes from memory through its callbacks.
struct MemoryFile {
    std::span<const uint8_t> bytes;
    size_t at = 0;
};

// Follows fread: copies whole items and returns their count. The count is cut to what is left, so
// `at` cannot pass the end, and 0 tells the decoder that the data is over.
size_t Read(void* out, size_t size, size_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    if (size == 0) {
        return 0;
    }
    const size_t n = std::min(count, (f->bytes.size() - f->at) / size);
    std::memcpy(out, f->bytes.data() + f->at, n * size);
    f->at += n * size;
    return n;
}
} // namespace

bool OggReader::Sniff(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0;
}

size_t OggReader::PageSize(std::span<const uint8_t> bytes) {
    if (bytes.size() < kHeaderSize || !Sniff(bytes) || bytes[4] != 0) {
        return 0;
    }
    const size_t segments = bytes[26];
    if (bytes.size() < kHeaderSize + segments) {
        return 0;
    }
    // The body is the sum of the segment lengths: two segments of 255 and 10 bytes give 27 + 2 +
    // 265 = 294. A page that passes is at least 27 bytes long, so 0 is free to mean failure and
    // Decode's walk moves forward at each step.
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) {
        body += bytes[kHeaderSize + i];
    }
    const size_t size = kHeaderSize + segments + body;
    return size <= bytes.size() ? size : 0;
}

uint32_t OggReader::PageChecksum(std::span<const uint8_t> page) {
    const auto& table = ChecksumTable();
    uint32_t crc = 0;
    for (size_t i = 0; i < page.size(); ++i) {
        const uint8_t b = (i >= kChecksumOffset && i < kChecksumOffset + 4) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ b) & 0xffu];
    }
    return crc;
}

DecodeResult OggReader::Decode(std::span<const uint8_t> bytes) {
    DecodeResult result;
    if (!Sniff(bytes)) {
        result.error = "not an Ogg stream";
        return result;
    }
    if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
        result.error = "the file is too large";
        return result;
    }
    // Pages must follow each other without a gap up to the last byte; stray bytes after the final
    // page make PageSize return 0 and the file is refused.
    for (size_t at = 0; at < bytes.size();) {
        const auto rest = bytes.subspan(at);
        const size_t size = PageSize(rest);
        if (size == 0) {
            result.error = fmt::format("a damaged or truncated Ogg page at byte {}", at);
            return result;
        }
        const auto page = rest.first(size);
        if (PageChecksum(page) != U32(page.data() + kChecksumOffset)) {
            result.error = fmt::format("a bad checksum in the Ogg page at byte {}", at);
            return result;
        }
        at += size;
    }

    MemoryFile file{bytes};
    // Read as a stream (no seek callback): a clip is decoded once from its start, and the
    // decoder's seekable open (a bisection over the whole file) has error paths that leak.
    const ov_callbacks callbacks{Read, nullptr, nullptr, nullptr};
    OggVorbis_File vf;
    // On failure the decoder has released what it took; on success ov_clear does.
    if (const int error = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks); error != 0) {
        result.error = fmt::format("not a Vorbis stream (decoder error {})", error);
        return result;
    }
    // Declared after the open has succeeded, so each return below releases the decoder exactly
    // once.
    struct Clear {
        OggVorbis_File* vf;
        ~Clear() { ov_clear(vf); }
    } clear{&vf};
    const vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr || (info->channels != 1 && info->channels != 2)) {
        result.error = fmt::format("{} channels (mono or stereo only)", info != nullptr ? info->channels : 0);
        return result;
    }
    if (info->rate < kMinSampleRate || info->rate > kMaxSampleRate) {
        result.error = fmt::format("a sample rate of {} Hz", info->rate);
        return result;
    }
    DecodedAudio& audio = result.audio;
    audio.channels = info->channels;
    audio.sampleRate = static_cast<int>(info->rate);
    std::vector<int16_t> chunk(4096 * static_cast<size_t>(audio.channels));
    for (;;) {
        int section = 0;
        // The arguments 0, 2, 1 ask for little-endian, 16-bit, signed samples. The result is a
        // count of bytes, often less than the chunk holds, and 0 at the end of the stream.
        const long got = ov_read(&vf, reinterpret_cast<char*>(chunk.data()),
                                 static_cast<int>(chunk.size() * sizeof(int16_t)), 0, 2, 1, &section);
        if (got == 0) {
            break;
        }
        if (got == OV_HOLE) {
            continue; // a gap in the data: the decoder resynchronises on the next page
        }
        if (got < 0) {
            result.error = fmt::format("damaged Vorbis data (decoder error {})", got);
            audio.samples.clear();
            return result;
        }
        // A chained stream may change its layout: only one layout per clip.
        (void)section;
        const vorbis_info* now = ov_info(&vf, -1);
        if (now == nullptr || now->channels != audio.channels || now->rate != audio.sampleRate) {
            result.error = "a chained stream whose channels or rate change";
            audio.samples.clear();
            return result;
        }
        const size_t samples = static_cast<size_t>(got) / sizeof(int16_t);
        // Tested before the insert, so the vector does not grow past the limit: 5,760,000 frames,
        // or 11,520,000 samples in stereo.
        if (audio.samples.size() + samples > kMaxClipFrames * static_cast<size_t>(audio.channels)) {
            result.error = fmt::format("more than {} frames", kMaxClipFrames);
            audio.samples.clear();
            return result;
        }
        audio.samples.insert(audio.samples.end(), chunk.begin(), chunk.begin() + static_cast<long>(samples));
    }
    // A well-formed stream that decodes to nothing counts as an error too, so Ok() implies at
    // least one sample.
    if (audio.samples.empty()) {
        result.error = "no samples";
    }
    return result;
}

} // namespace engine

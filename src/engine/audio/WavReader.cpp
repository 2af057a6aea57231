/*
 * Turns the bytes of a RIFF/WAVE clip into 16-bit samples. Decode has Sniff check the twelve-byte
 * header, then walks the chunks, passes the fmt body to ReadFormat and stops at the first data
 * chunk, which it converts in one pass. The fmt chunk must come first, because its layout decides
 * how the data is cut into frames. A failure comes back as text in the result's error, and samples
 * are filled in only once the checks have passed.
 */
#include "engine/audio/WavReader.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstring>
#include <optional>

namespace engine {
namespace {

// Assembles the value low byte first, whatever the host's byte order or the pointer's alignment:
// 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
bool Tag(const uint8_t* p, const char* tag) {
    return std::memcmp(p, tag, 4) == 0;
}

struct Format {
    int channels = 0;
    int sampleRate = 0;
    int bits = 0;
};

// The PCM sub-format GUID of WAVE_FORMAT_EXTENSIBLE: 00000001-0000-0010-8000-00aa00389b71.
constexpr uint8_t kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                       0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71};

// Expects `size` to be clamped to the buffer already, as Decode does. On failure it sets `error`
// and returns nothing, so the caller can return at once.
std::optional<Format> ReadFormat(const uint8_t* p, size_t size, std::string& error) {
    if (size < 16) {
        error = "the fmt chunk is too short";
        return std::nullopt;
    }
    const uint16_t tag = U16(p);
    Format f;
    f.channels = U16(p + 2);
    const uint32_t rate = U32(p + 4);
    const uint16_t blockAlign = U16(p + 12);
    f.bits = U16(p + 14);
    if (tag == 0xFFFE) {
        // The sub-format sits at bytes 24 to 39 of the body, so the length test must run before
        // the compare.
        if (size < 40 || std::memcmp(p + 24, kPcmSubFormat, 16) != 0) {
            error = "an extensible format that is not PCM";
            return std::nullopt;
        }
    } else if (tag != 1) {
        error = fmt::format("format {} (only uncompressed PCM is read)", tag);
        return std::nullopt;
    }
    if (f.channels != 1 && f.channels != 2) {
        error = fmt::format("{} channels (mono or stereo only)", f.channels);
        return std::nullopt;
    }
    if (f.bits != 8 && f.bits != 16) {
        error = fmt::format("{} bits per sample (8 or 16 only)", f.bits);
        return std::nullopt;
    }
    // Compared while still unsigned, so a value too large for an int is refused before the
    // narrowing below.
    if (rate < static_cast<uint32_t>(kMinSampleRate) || rate > static_cast<uint32_t>(kMaxSampleRate)) {
        error = fmt::format("a sample rate of {} Hz", rate);
        return std::nullopt;
    }
    f.sampleRate = static_cast<int>(rate);
    // Decode computes its frame size from channels and bits, so the file's own figure has to
    // agree: 2 channels of 16 bits need 4.
    if (blockAlign != f.channels * f.bits / 8) {
        error = fmt::format("a block size of {} bytes for {} channels of {} bits", blockAlign, f.channels,
                            f.bits);
        return std::nullopt;
    }
    return f;
}

} // namespace

bool WavReader::Sniff(std::span<const uint8_t> bytes) {
    return bytes.size() >= 12 && Tag(bytes.data(), "RIFF") && Tag(bytes.data() + 8, "WAVE");
}

DecodeResult WavReader::Decode(std::span<const uint8_t> bytes) {
    DecodeResult result;
    if (!Sniff(bytes)) {
        result.error = "not a RIFF/WAVE file";
        return result;
    }
    std::optional<Format> format;
    const uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t at = 12;
    // Chunks: a four-byte tag, a little-endian size, the body, a pad byte when the size is odd.
    while (bytes.size() - at >= 8) {
        const uint8_t* chunk = bytes.data() + at;
        const uint32_t declared = U32(chunk + 4);
        const size_t available = bytes.size() - at - 8;
        // A declared size of 0xFFFFFFFF with 1000 bytes left becomes 1000.
        const size_t size = std::min<size_t>(declared, available);
        if (Tag(chunk, "fmt ")) {
            if (format) {
                result.error = "two fmt chunks";
                return result;
            }
            format = ReadFormat(chunk + 8, size, result.error);
            if (!format) {
                return result;
            }
        } else if (Tag(chunk, "data")) {
            if (!format) {
                result.error = "the data chunk comes before the fmt chunk";
                return result;
            }
            data = chunk + 8;
            dataSize = size;
            break;
        }
        // A chunk that reaches the end has nothing after it. Going on only when declared <
        // available also keeps `at` within the buffer, pad byte included, so the subtraction in
        // the loop condition can't wrap.
        if (declared >= available) {
            break;
        }
        at += 8 + size_t{declared} + (declared & 1u);
    }
    if (!format) {
        result.error = "no fmt chunk";
        return result;
    }
    if (data == nullptr) {
        result.error = "no data chunk";
        return result;
    }
    const size_t frameBytes = static_cast<size_t>(format->channels * format->bits / 8);
    // Rounds down to whole frames: 10 bytes of 4-byte frames give 2. The divisor is 1, 2 or 4, as
    // ReadFormat admits no other layouts.
    const size_t frames = dataSize / frameBytes;
    if (frames == 0) {
        result.error = "no samples";
        return result;
    }
    // Tested before the resize below, so the limit also bounds the allocation.
    if (frames > kMaxClipFrames) {
        result.error = fmt::format("{} frames (at most {})", frames, kMaxClipFrames);
        return result;
    }
    DecodedAudio& audio = result.audio;
    audio.channels = format->channels;
    audio.sampleRate = format->sampleRate;
    const size_t count = frames * static_cast<size_t>(format->channels);
    audio.samples.resize(count);
    if (format->bits == 8) {
        for (size_t i = 0; i < count; ++i) {
            // Moves the unsigned midpoint to zero and widens to 16 bits: 0 becomes -32768, 128
            // becomes 0 and 255 becomes 32512.
            audio.samples[i] = static_cast<int16_t>((static_cast<int>(data[i]) - 128) * 256);
        }
    } else {
        for (size_t i = 0; i < count; ++i) {
            // The cast reads the same 16 bits as signed, so 0xFFFF becomes -1.
            audio.samples[i] = static_cast<int16_t>(U16(data + 2 * i));
        }
    }
    return result;
}

} // namespace engine

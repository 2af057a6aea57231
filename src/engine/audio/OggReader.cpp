#include "engine/audio/OggReader.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <fmt/format.h>

#include <array>
#include <cstring>
#include <memory>

namespace engine {
namespace {

constexpr size_t kHeaderSize = 27;
constexpr size_t kChecksumOffset = 22;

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

uint32_t U32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

struct VorbisCloser {
    void operator()(stb_vorbis* v) const { stb_vorbis_close(v); }
};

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

    int error = 0;
    std::unique_ptr<stb_vorbis, VorbisCloser> vorbis(
        stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr));
    if (!vorbis) {
        result.error = fmt::format("not a Vorbis stream (decoder error {})", error);
        return result;
    }
    const stb_vorbis_info info = stb_vorbis_get_info(vorbis.get());
    if (info.channels != 1 && info.channels != 2) {
        result.error = fmt::format("{} channels (mono or stereo only)", info.channels);
        return result;
    }
    if (info.sample_rate < static_cast<unsigned>(kMinSampleRate) ||
        info.sample_rate > static_cast<unsigned>(kMaxSampleRate)) {
        result.error = fmt::format("a sample rate of {} Hz", info.sample_rate);
        return result;
    }
    DecodedAudio& audio = result.audio;
    audio.channels = info.channels;
    audio.sampleRate = static_cast<int>(info.sample_rate);
    constexpr int kChunkFrames = 4096;
    std::vector<short> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    for (;;) {
        const int frames = stb_vorbis_get_samples_short_interleaved(vorbis.get(), info.channels, chunk.data(),
                                                                    static_cast<int>(chunk.size()));
        if (frames <= 0) {
            break;
        }
        if (audio.FrameCount() + static_cast<size_t>(frames) > kMaxClipFrames) {
            result.error = fmt::format("more than {} frames", kMaxClipFrames);
            audio.samples.clear();
            return result;
        }
        audio.samples.insert(audio.samples.end(), chunk.begin(), chunk.begin() + frames * info.channels);
    }
    if (audio.samples.empty()) {
        result.error = "no samples";
    }
    return result;
}

} // namespace engine

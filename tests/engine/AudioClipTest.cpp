/*
 * Feeds WAV and Ogg images held in memory to the two readers and checks the decoded samples or the
 * reason for refusal. Valid WAV input comes from the shared clip helpers or from a local builder
 * that can also write contradictory headers; Ogg input comes from a recorded fixture, which is
 * then damaged in several ways. Both readers return a result holding either audio or an error
 * text, so the refusal tests walk tables of input and expected reason. The last test goes one
 * level up, to the clip that hides a decoding failure behind silence.
 */
#include "AudioTestClips.h"

#include "engine/Debug.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/OggReader.h"
#include "engine/audio/WavReader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace audio_test;
using engine::DecodeResult;
using engine::OggReader;
using engine::WavReader;

namespace {

// A WAV image with a hand-written fmt chunk, for the cases WavBytes cannot express.
std::vector<uint8_t> Wav(unsigned format, unsigned channels, uint32_t rate, unsigned bits,
                         unsigned blockAlign, const std::vector<uint8_t>& data, bool dataFirst = false,
                         uint32_t dataSize = 0) {
    // Format fields are written as given, with no check that they agree, so a caller can combine
    // for example two 16-bit channels with a block size of 2.
    std::vector<uint8_t> fmt;
    Put16(fmt, format);
    Put16(fmt, channels);
    Put32(fmt, rate);
    Put32(fmt, rate * blockAlign);
    Put16(fmt, blockAlign);
    Put16(fmt, bits);
    std::vector<uint8_t> body;
    PutTag(body, "WAVE");
    auto putFmt = [&] {
        PutTag(body, "fmt ");
        Put32(body, static_cast<uint32_t>(fmt.size()));
        body.insert(body.end(), fmt.begin(), fmt.end());
    };
    auto putData = [&] {
        PutTag(body, "data");
        // Zero means "use the real size"; any other value is written as the claimed size while the
        // data itself stays unchanged.
        Put32(body, dataSize != 0 ? dataSize : static_cast<uint32_t>(data.size()));
        body.insert(body.end(), data.begin(), data.end());
    };
    if (dataFirst) {
        putData();
        putFmt();
    } else {
        // An odd-sized chunk the reader must skip with its pad byte.
        PutTag(body, "LIST");
        // The declared size is 3 although four bytes follow: RIFF chunks are padded to an even
        // length and the pad byte is not counted.
        Put32(body, 3);
        for (const char c : {'a', 'b', 'c', '\0'}) {
            body.push_back(static_cast<uint8_t>(c));
        }
        putFmt();
        putData();
    }
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // The RIFF size covers everything after the size field. The body already starts with the WAVE
    // tag, so its length is the right value.
    Put32(out, static_cast<uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<uint8_t> ReadFixture(const char* name) {
    std::ifstream in(std::filesystem::path(BEADLOOM_TEST_FIXTURES) / "audio" / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(WavReader, ReadsPcmOfEveryKind) {
    // 16-bit mono: -2, 1000; 8-bit stereo: the unsigned bytes widen to signed 16 bits.
    const DecodeResult mono = WavReader::Decode(Wav(1, 1, 8000, 16, 2, {0xfe, 0xff, 0xe8, 0x03}));
    ASSERT_TRUE(mono.Ok()) << mono.error;
    EXPECT_EQ(mono.audio.channels, 1);
    EXPECT_EQ(mono.audio.sampleRate, 8000);
    EXPECT_EQ(mono.audio.samples, (std::vector<int16_t>{-2, 1000}));

    // Unsigned 8-bit samples are centred on 128 and scaled by 256: 0 becomes -32768, 255 becomes
    // 127 * 256 = 32512, 128 becomes 0 and 129 becomes 256. Four bytes over two channels make two
    // frames.
    const DecodeResult stereo = WavReader::Decode(Wav(1, 2, 22050, 8, 2, {0, 255, 128, 129}));
    ASSERT_TRUE(stereo.Ok()) << stereo.error;
    EXPECT_EQ(stereo.audio.channels, 2);
    EXPECT_EQ(stereo.audio.FrameCount(), 2u);
    EXPECT_EQ(stereo.audio.samples, (std::vector<int16_t>{-32768, 32512, 0, 256}));

    // A data size left unset by a streaming writer: the whole frames present are read.
    const DecodeResult streamed =
        WavReader::Decode(Wav(1, 1, 8000, 16, 2, {1, 0, 2, 0, 3}, false, 0xffffffffu));
    ASSERT_TRUE(streamed.Ok()) << streamed.error;
    // Five bytes hold two complete 2-byte frames; the odd last byte is dropped, and the oversized
    // claim of 0xffffffff is not an error.
    EXPECT_EQ(streamed.audio.samples, (std::vector<int16_t>{1, 2}));

    // Samples are 16-bit on both sides, so the round trip must be exact and no tolerance is used.
    const auto sine = Sine(440.0, 0.1, 11025, 2);
    const DecodeResult round = WavReader::Decode(WavBytes(sine));
    ASSERT_TRUE(round.Ok()) << round.error;
    EXPECT_EQ(round.audio.samples, sine.samples);
}

TEST(WavReader, RefusesWhatItCannotPlay) {
    const std::vector<uint8_t> two = {0, 0, 0, 0};
    // Each case breaks one rule and names a fragment of the message it must cause. For the block
    // size, two channels of 16 bits need 4 bytes per frame but the header says 2. The header-only
    // image claims 4 bytes, which the WAVE tag alone uses up.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a RIFF/WAVE"},
        {"float samples", Wav(3, 1, 8000, 32, 4, two), "format 3"},
        {"24 bits", Wav(1, 1, 8000, 24, 3, {0, 0, 0}), "24 bits"},
        {"three channels", Wav(1, 3, 8000, 16, 6, {0, 0, 0, 0, 0, 0}), "3 channels"},
        {"zero rate", Wav(1, 1, 0, 16, 2, two), "sample rate of 0"},
        {"block size", Wav(1, 2, 8000, 16, 2, two), "block size"},
        {"data first", Wav(1, 1, 8000, 16, 2, two, true), "before the fmt"},
        {"no samples", Wav(1, 1, 8000, 16, 2, {}), "no samples"},
        {"header only", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "no fmt"},
    };
    for (const auto& c : cases) {
        const DecodeResult r = WavReader::Decode(c.bytes);
        EXPECT_FALSE(r.Ok()) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
        // A refusal must not hand over partly decoded samples.
        EXPECT_TRUE(r.audio.samples.empty()) << c.what;
    }
}

TEST(OggReader, DecodesVorbisAtItsRecordedPitch) {
    // A quarter second of a 440 Hz sine at 22050 Hz, encoded with oggenc -q 0.
    const DecodeResult r = OggReader::Decode(ReadFixture("sine440.ogg"));
    ASSERT_TRUE(r.Ok()) << r.error;
    EXPECT_EQ(r.audio.channels, 1);
    EXPECT_EQ(r.audio.sampleRate, 22050);
    // A quarter of 22050 is 5512 in integer division; 64 frames either way are tolerated because
    // the encoded length need not match exactly.
    EXPECT_NEAR(static_cast<double>(r.audio.FrameCount()), 22050 / 4, 64);
    // The first 500 frames are skipped so that the start of the decoded sound does not disturb the
    // measurement.
    EXPECT_NEAR(MeasureHz(r.audio.samples, 1, 22050, 500), 440.0, 4.0);
}

TEST(OggReader, RefusesDamagedPagesBeforeDecoding) {
    std::vector<uint8_t> good = ReadFixture("sine440.ogg");
    ASSERT_GT(good.size(), 1000u);
    std::vector<uint8_t> flipped = good;
    // One flipped bit near the end is enough to make the page's stored checksum disagree with its
    // contents.
    flipped[good.size() - 100] ^= 0x40;
    // Dropping ten bytes leaves the last page shorter than its header announces.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<uint8_t> trailing = good;
    // A single extra byte cannot form a page header, so it is reported in the same way as a page
    // cut short.
    trailing.push_back('x');
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"a changed byte", flipped, "bad checksum"},
        {"truncated", truncated, "truncated Ogg page"},
        {"trailing byte", trailing, "truncated Ogg page"},
        {"a WAV", WavBytes(Sine(440, 0.01)), "not an Ogg"},
    };
    for (const auto& c : cases) {
        const DecodeResult r = OggReader::Decode(c.bytes);
        EXPECT_FALSE(r.Ok()) << c.what;
        EXPECT_NE(r.error.find(c.reason), std::string::npos) << c.what << ": " << r.error;
    }
}

TEST(AudioClip, BytesThatDoNotDecodeGiveAWarningAndSilence) {
    engine::LogCapture log;
    // Four bytes that start like neither container, so no reader can accept them. The caller still
    // gets a usable clip under the requested name.
    const std::vector<uint8_t> junk = {'j', 'u', 'n', 'k'};
    const auto clip = engine::AudioClip::Decode("Sounds/junk", junk);
    EXPECT_TRUE(clip->IsSilent());
    EXPECT_EQ(clip->Name(), "Sounds/junk");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "\"Sounds/junk\" does not decode"));

    const auto ogg = engine::AudioClip::Decode("Sounds/sine", ReadFixture("sine440.ogg"));
    EXPECT_FALSE(ogg->IsSilent());
    EXPECT_NEAR(ogg->LengthSeconds(), 0.25, 0.01);
}

/*
 * Exercises playback without sound hardware by opening the loopback device and pulling the mixed
 * samples out of it. Clips are written as WAV resources into a temporary root, loaded through the
 * device, attached to sources, and judged by the pitch and peak of what is rendered. Playback
 * advances only when a test renders or advances the device, which makes end times predictable. The
 * later tests drop the fixture to check the fallback from a missing device to loopback or silence,
 * and what remains usable after the device is gone.
 */
#include "AudioTestClips.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSourcePool.h"
#include "support/SceneTest.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace audio_test;
using engine::AudioDevice;
using engine::AudioDeviceKind;
using engine::AudioOptions;
using engine::LogLevel;

namespace {

constexpr int kRate = 44100;

// Members are destroyed in reverse order of declaration, so the device goes before the temporary
// folder and the log capture that it may still depend on.
class AudioDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resource root is shared by the whole process, so the previous one is kept and put
        // back after each test.
        _oldRoot = engine::Resources::Root();
        engine::Resources::SetRoot(resources.Path());
        AudioOptions options;
        options.loopbackOnly = true;
        options.loopbackSampleRate = kRate;
        device = AudioDevice::Open(options);
        ASSERT_EQ(device->Kind(), AudioDeviceKind::Loopback);
    }
    void TearDown() override { engine::Resources::SetRoot(_oldRoot); }

    // Writes a WAV resource and loads it through the device.
    std::shared_ptr<const engine::AudioClip> WavClip(const std::string& name, const engine::DecodedAudio& a) {
        WriteFile(resources.Path() / (name + ".wav"), WavBytes(a));
        return device->LoadClip(name);
    }
    std::vector<int16_t> RenderSeconds(double seconds) {
        // Render counts frames, not samples: 0.4 seconds at 44100 Hz asks for 17640 frames, each
        // holding one sample per channel.
        return device->Render(static_cast<int>(seconds * kRate));
    }

    // Silence as the mixer renders it: 16-bit output is dithered by about one step, and a stop or
    // a change of gain is ramped over the next mixes (about a thousand frames in all).
    bool RendersSilence() {
        // Discards 2048 frames, more than the ramp lasts, so that only settled output is measured
        // afterwards.
        for (int i = 0; i < 4; ++i) {
            device->Render(512);
        }
        return Peak(device->Render(1024)) <= 2;
    }

    engine::LogCapture log;
    testing_support::TempDir resources;
    std::unique_ptr<AudioDevice> device;

private:
    std::filesystem::path _oldRoot;
};

} // namespace

TEST_F(AudioDeviceTest, RendersTheClipAtThePitchAsked) {
    const auto clip = WavClip("Sounds/sine", Sine(440.0, 1.0));
    ASSERT_FALSE(clip->IsSilent());
    auto source = device->CreateSource();
    source->SetClip(clip);
    for (const float pitch : {1.0f, 1.5f, 0.5f}) {
        source->SetPitch(pitch);
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        // Even at pitch 1.5 this uses just 0.6 seconds of the one-second clip, so the source is
        // still sounding when it is stopped.
        const auto out = RenderSeconds(0.4);
        EXPECT_GT(Peak(out), 4000) << "pitch " << pitch;
        // The tolerance is one percent of the expected tone: at pitch 1.5 that is 660 Hz, give or
        // take 6.6.
        EXPECT_NEAR(MeasureHz(out, 2, kRate, 1000), 440.0 * pitch, 440.0 * pitch * 0.01) << "pitch " << pitch;
        source->Stop();
        EXPECT_FALSE(source->IsPlaying());
        EXPECT_TRUE(RendersSilence()) << "stopped, pitch " << pitch;
    }
}

TEST_F(AudioDeviceTest, PlaysToTheEndOrLoopsAndKeepsOneShotsApart) {
    auto source = device->CreateSource();
    // A tenth of a second at 440 Hz is exactly 44 cycles, so when looped the end joins the start
    // without a jump that would upset the later measurement.
    source->SetClip(WavClip("Sounds/short", Sine(440.0, 0.1)));
    source->Play();
    RenderSeconds(0.15);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(RendersSilence());

    source->SetLoop(true);
    source->Play();
    // Three and a half clip lengths, so the source must have wrapped around several times.
    RenderSeconds(0.35);
    EXPECT_TRUE(source->IsPlaying());
    // A one-shot sounds over the loop and leaves it playing when it ends.
    source->PlayOneShot(WavClip("Sounds/blip", Sine(2000.0, 0.05)));
    // Outlasts the 0.05-second one-shot, so the measurement that follows hears the loop alone.
    RenderSeconds(0.1);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_NEAR(MeasureHz(RenderSeconds(0.2), 2, kRate, 100), 440.0, 5.0);

    // Muting must not stop the source: the loop keeps running under both volume controls and is
    // audible again once they are back at 1.
    source->SetVolume(0.0f);
    EXPECT_TRUE(RendersSilence()) << "volume 0";
    source->SetVolume(1.0f);
    device->SetMasterVolume(0.0f);
    EXPECT_TRUE(RendersSilence()) << "master volume 0";
    device->SetMasterVolume(1.0f);
    EXPECT_GT(Peak(RenderSeconds(0.05)), 4000);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioDeviceTest, PitchFromDataStaysWithinTheMixersRange) {
    auto source = device->CreateSource();
    // Values outside the range land on the nearest limit. NaN compares false with everything, so
    // it has no nearest limit and becomes the normal pitch of 1.
    for (const auto& [asked, kept] :
         {std::pair{-1.0f, engine::AudioSource::kMinPitch}, std::pair{0.0f, engine::AudioSource::kMinPitch},
          std::pair{100.0f, engine::AudioSource::kMaxPitch}, std::pair{std::nanf(""), 1.0f}}) {
        source->SetPitch(asked);
        EXPECT_EQ(source->Pitch(), kept) << asked;
    }
}

TEST_F(AudioDeviceTest, AClipThatDoesNotLoadWarnsOnceAndPlaysSilence) {
    // The first file ends in a stray byte after a bare RIFF header and the second is too short for
    // an Ogg page, so both are found but fail to decode. The other two names never reach a
    // decoder.
    WriteFile(resources.Path() / "Sounds/bad.wav", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'x'});
    WriteFile(resources.Path() / "Sounds/noise.ogg", {'O', 'g', 'g', 'S', 1, 2, 3});
    const struct {
        const char* name;
        const char* warning;
    } cases[] = {
        {"Sounds/bad", "\"Sounds/bad\" does not decode"},
        {"Sounds/noise", "\"Sounds/noise\" does not decode"},
        {"Sounds/missing", "\"Sounds/missing\" not found"},
        {"../Sounds/escape", "../Sounds/escape"},
    };
    auto source = device->CreateSource();
    for (const auto& c : cases) {
        // Clearing per case makes the count of 1 refer to this name alone.
        log.Clear();
        const auto clip = device->LoadClip(c.name);
        EXPECT_TRUE(clip->IsSilent()) << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << c.name;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.warning)) << c.name;
        // Failures are cached like successes: the second load returns the same clip object and
        // adds no warning.
        EXPECT_EQ(device->LoadClip(c.name), clip) << "cached: " << c.name;
        EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "warned once: " << c.name;
        source->SetClip(clip);
        source->Play();
        source->PlayOneShot(clip);
        // A silent clip never counts as playing, so a source given one is free again at once.
        EXPECT_FALSE(source->IsPlaying()) << c.name;
        EXPECT_TRUE(RendersSilence()) << c.name;
    }
}

TEST_F(AudioDeviceTest, SourcePoolHandsOutFreeSourcesAndReusesFinishedOnes) {
    const auto shortClip = WavClip("Sounds/short", Sine(440.0, 0.1));
    const auto longClip = WavClip("Sounds/long", Sine(440.0, 0.5));
    engine::AudioSourcePool pool(*device, 3);
    ASSERT_EQ(pool.Size(), 3);
    // The free source with the lowest index is offered first, which is why the following calls
    // land on 0, 1 and 2.
    EXPECT_EQ(pool.FreeSource(), &pool.At(0));
    EXPECT_EQ(pool.Play(shortClip, 1.5f), &pool.At(0));
    EXPECT_EQ(pool.At(0).Pitch(), 1.5f);
    EXPECT_EQ(pool.Play(longClip), &pool.At(1));
    EXPECT_EQ(pool.Play(shortClip), &pool.At(2));
    EXPECT_EQ(pool.FreeSource(), nullptr);
    EXPECT_EQ(pool.Play(shortClip), nullptr) << "every source busy: the request is dropped";

    // The short clips end (sooner at pitch 1.5), the long one plays on; Advance is the runner's
    // per-frame mix.
    for (int frame = 0; frame < 9; ++frame) {
        device->Advance(1.0 / 60.0);
    }
    EXPECT_FALSE(pool.At(0).IsPlaying());
    EXPECT_TRUE(pool.At(1).IsPlaying());
    EXPECT_FALSE(pool.At(2).IsPlaying());
    // Source 0 is taken again although 2 has also finished, because the search starts from the
    // front.
    EXPECT_EQ(pool.Play(longClip), &pool.At(0));
    EXPECT_EQ(pool.FreeSource(), &pool.At(2));
    pool.StopAll();
    EXPECT_EQ(pool.FreeSource(), &pool.At(0));
}

TEST(AudioDeviceFallback, NoDeviceGivesTheLoopbackThenSilenceWithOneInfoLine) {
    engine::LogCapture log;
    AudioOptions options;
    // A name that matches no device forces the fallback even on a machine with working sound
    // output.
    options.deviceName = "beadloom: no such output device";
    const auto loopback = AudioDevice::Open(options);
    EXPECT_EQ(loopback->Kind(), AudioDeviceKind::Loopback);
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "No audio output device"));
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(AudioDeviceFallback, WithoutAnyDeviceTheGameGoesOnInSilence) {
    engine::LogCapture log;
    AudioOptions options;
    options.deviceName = "beadloom: no such output device";
    // With loopback ruled out as well, silence is the only choice left.
    options.allowLoopback = false;
    const auto device = AudioDevice::Open(options);
    EXPECT_EQ(device->Kind(), AudioDeviceKind::Silent);
    EXPECT_EQ(log.Count(LogLevel::Info), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "the game runs without sound"));

    // Everything the game calls still works and plays nothing.
    const auto clip = device->CreateClip("tone", Sine(440.0, 0.1));
    // The clip holds real samples; it is the device that is silent, so the two must not be
    // confused.
    EXPECT_FALSE(clip->IsSilent());
    engine::AudioSourcePool pool(*device, 2);
    // The pool still hands out a source and applies the pitch, so callers need no special case,
    // yet that source never reports playing.
    EXPECT_EQ(pool.Play(clip, 1.2f), &pool.At(0));
    EXPECT_EQ(pool.At(0).Pitch(), 1.2f);
    EXPECT_FALSE(pool.At(0).IsPlaying());
    device->Advance(0.1);
    EXPECT_TRUE(device->Render(100).empty());
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST(AudioDeviceLifetime, SourcesAndClipsOutlivingTheDeviceDoNothing) {
    AudioOptions options;
    options.loopbackOnly = true;
    auto device = AudioDevice::Open(options);
    auto clip = device->CreateClip("tone", Sine(440.0, 0.5));
    auto source = device->CreateSource();
    source->SetClip(clip);
    source->Play();
    EXPECT_NE(clip->DeviceBuffer(), 0u);
    // The device is destroyed while the clip and the playing source are still held. It must
    // release their buffers itself, which shows as the buffer id dropping from non-zero to 0.
    device.reset();
    EXPECT_EQ(clip->DeviceBuffer(), 0u);
    source->SetPitch(2.0f);
    source->Play();
    EXPECT_FALSE(source->IsPlaying());
    // Destroying the source last checks that its cleanup does not reach into the device that has
    // already gone.
    source.reset();
}

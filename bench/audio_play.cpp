// Starting a clip on a free source: the main-thread time of taking the first free source of a
// pool of 16 (passing over the busy ones) and starting a clip on it at a pitch, through
// AudioSourcePool::Play (a clip) and through PlayOneShot (the suction sound's path). Mixing is
// not on the main thread and not measured (OpenAL's thread on a real device; Render, outside the
// timed part, on the loopback device). Target: at most 5 us per start.

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSourcePool.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace {

constexpr int kPoolSize = 16;

engine::DecodedAudio Tone() {
    engine::DecodedAudio a;
    a.sampleRate = 44100;
    for (int i = 0; i < 4410; ++i) {
        a.samples.push_back(
            static_cast<int16_t>(8000.0 * std::sin(2.0 * std::numbers::pi * 440.0 * i / 44100.0)));
    }
    return a;
}

std::unique_ptr<engine::AudioDevice> OpenDevice(bool speaker) {
    engine::AudioOptions options;
    options.loopbackOnly = !speaker;
    return engine::AudioDevice::Open(options);
}

template <typename Start> void RunStarts(benchmark::State& state, bool speaker, Start start) {
    auto device = OpenDevice(speaker);
    if (speaker && device->Kind() != engine::AudioDeviceKind::Speaker) {
        state.SkipWithError("no output device here");
        return;
    }
    const auto clip = device->CreateClip("tone", Tone());
    engine::AudioSourcePool pool(*device, kPoolSize);
    int started = 0;
    float pitch = 0.6f;
    for (auto _ : state) {
        pitch = pitch < 1.5f ? pitch + 0.1f : 0.6f;
        start(pool, clip, pitch);
        if (++started == kPoolSize) {
            state.PauseTiming();
            pool.StopAll();
            device->Render(256);
            started = 0;
            state.ResumeTiming();
        }
    }
    state.counters["per_start"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void PlayClip(engine::AudioSourcePool& pool, const std::shared_ptr<const engine::AudioClip>& clip,
              float pitch) {
    benchmark::DoNotOptimize(pool.Play(clip, pitch));
}

void PlayOneShot(engine::AudioSourcePool& pool, const std::shared_ptr<const engine::AudioClip>& clip,
                 float pitch) {
    engine::AudioSource* source = pool.FreeSource();
    source->SetPitch(pitch);
    source->PlayOneShot(clip);
}

void BM_PlayClipLoopback(benchmark::State& state) {
    RunStarts(state, false, PlayClip);
}
void BM_PlayOneShotLoopback(benchmark::State& state) {
    RunStarts(state, false, PlayOneShot);
}
void BM_PlayClipSpeaker(benchmark::State& state) {
    RunStarts(state, true, PlayClip);
}
BENCHMARK(BM_PlayClipLoopback);
BENCHMARK(BM_PlayOneShotLoopback);
BENCHMARK(BM_PlayClipSpeaker);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("Target: starting a clip on a free source at most 5 us of main-thread time (per_start, in "
                "seconds)\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

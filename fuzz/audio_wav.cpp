// libFuzzer target for the WAV clip reader (see AudioClipsHarness.h).
// Build with -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_audio_wav fuzz/corpus/audio_wav

#include "AudioClipsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunWavClip(data, size);
    return 0;
}

// libFuzzer target for the Ogg Vorbis clip reader (see AudioClipsHarness.h).
// Build with -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_audio_ogg fuzz/corpus/audio_ogg

#include "AudioClipsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunOggClip(data, size);
    return 0;
}

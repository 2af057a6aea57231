// libFuzzer target for a resource decoder (see DecoderHarness.h).
// Build with -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_font_ttf fuzz/corpus/font_ttf

#include "DecoderHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunFont(data, size);
    return 0;
}

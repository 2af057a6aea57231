// libFuzzer target for a resource decoder (see DecoderHarness.h).
// Build with -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_image_png fuzz/corpus/image_png

#include "DecoderHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunImage(data, size);
    return 0;
}

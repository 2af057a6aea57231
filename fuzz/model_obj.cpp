// libFuzzer target for a resource decoder (see DecoderHarness.h).
// Build with -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_model_obj fuzz/corpus/model_obj

#include "DecoderHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunModel(data, size);
    return 0;
}

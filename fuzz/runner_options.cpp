// libFuzzer target (see RunnerOptionsHarness.h). Build with -DBEADLOOM_FUZZ=ON and clang; run:
// build-fuzz/fuzz/fuzz_runner_options fuzz/corpus/runner_options

#include "RunnerOptionsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunRunnerOptions(data, size);
    return 0;
}

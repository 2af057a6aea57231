// libFuzzer target (see PrefsValuesHarness.h). Build with -DBEADLOOM_FUZZ=ON and clang; run:
// build-fuzz/fuzz/fuzz_prefs_values fuzz/corpus/prefs_values

#include "PrefsValuesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunPrefsValues(data, size);
    return 0;
}

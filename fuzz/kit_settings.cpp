// libFuzzer target (see KitSettingsHarness.h). Build with -DBEADLOOM_FUZZ=ON and clang; run:
// build-fuzz/fuzz/fuzz_kit_settings fuzz/corpus/kit_settings

#include "KitSettingsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunKitSettings(data, size);
    return 0;
}

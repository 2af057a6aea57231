// libFuzzer target (see SpriteSlicesHarness.h). Build with -DBEADLOOM_FUZZ=ON and clang; run:
// build-fuzz/fuzz/fuzz_sprite_slices fuzz/corpus/sprite_slices

#include "SpriteSlicesHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunSpriteSlices(data, size);
    return 0;
}

// libFuzzer target for the level and grid documents (see LevelDocumentsHarness.h).
// Build with -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_level_documents
// fuzz/corpus/level_documents

#include "LevelDocumentsHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunLevelDocuments(data, size);
    return 0;
}

// libFuzzer target for the collection save file reader (see CollectionFileHarness.h).
// Build with -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_collection_file
// -dict=fuzz/collection_file.dict
// fuzz/corpus/collection_file

#include "CollectionFileHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunCollectionFile(data, size);
    return 0;
}

// libFuzzer target for the collections document (see CollectionsDocumentHarness.h).
// Build with -DBEADLOOM_FUZZ=ON and clang; run: build-fuzz/fuzz/fuzz_collections_document
// -dict=fuzz/collections_document.dict
// fuzz/corpus/collections_document

#include "CollectionsDocumentHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::RunCollectionsDocument(data, size);
    return 0;
}

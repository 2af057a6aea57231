// Replays the fuzz corpora through the same harnesses as the fuzzers, so every build checks
// that what the fuzzers once found stays handled.

#include "support/FuzzCorpus.h"
#include "../../fuzz/DecoderHarness.h"
#include "../../fuzz/LevelDocumentsHarness.h"

#include <gtest/gtest.h>

using testing_support::ReplayFuzzCorpus;

TEST(FuzzCorpus, LevelDocumentsReplayWithoutCrashing) {
    EXPECT_GE(ReplayFuzzCorpus("level_documents", fuzzing::RunLevelDocuments), 5);
}

TEST(FuzzCorpus, DecodersReplayWithoutCrashing) {
    EXPECT_GE(ReplayFuzzCorpus("font_ttf", fuzzing::RunFont), 5);
    EXPECT_GE(ReplayFuzzCorpus("image_png", fuzzing::RunImage), 4);
    EXPECT_GE(ReplayFuzzCorpus("model_obj", fuzzing::RunModel), 5);
}

// Replays the fuzz corpora of the sprite slices document and of preferences written by another
// program through the fuzzers' harnesses.

#include "../../fuzz/PrefsValuesHarness.h"
#include "../../fuzz/SpriteSlicesHarness.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

TEST(FuzzCorpus, SpriteSlicesReplayKeepingOnlyWellFormedBorders) {
    EXPECT_GE(testing_support::ReplayFuzzCorpus("sprite_slices", fuzzing::RunSpriteSlices), 5);
}

TEST(FuzzCorpus, PreferencesWrittenByAnotherProgramReadBackAsTheirRowsSay) {
    EXPECT_GE(testing_support::ReplayFuzzCorpus("prefs_values", fuzzing::RunPrefsValues), 4);
}

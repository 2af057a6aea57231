// Replays the kit settings fuzz corpus through the fuzzer's harness.

#include "../../fuzz/KitSettingsHarness.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

TEST(FuzzCorpus, KitSettingsReplayKeepingDefaultsAndRanges) {
    EXPECT_GE(testing_support::ReplayFuzzCorpus("kit_settings", fuzzing::RunKitSettings), 5);
}

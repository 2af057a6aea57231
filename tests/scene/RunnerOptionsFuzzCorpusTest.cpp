// Replays the runner options fuzz corpus through the fuzzer's harness.

#include "../../fuzz/RunnerOptionsHarness.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

TEST(FuzzCorpus, RunnerOptionsReplayAcceptingOnlyValuesInRange) {
    EXPECT_GE(testing_support::ReplayFuzzCorpus("runner_options", fuzzing::RunRunnerOptions), 5);
}

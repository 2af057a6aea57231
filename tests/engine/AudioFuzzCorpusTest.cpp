// Replays the fuzz corpora of the clip readers through the same harness as the fuzzers, so every
// build checks that what the fuzzers once found stays handled.

#include "../../fuzz/AudioClipsHarness.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

using testing_support::ReplayFuzzCorpus;

TEST(AudioFuzzCorpus, ClipReadersReplayWithoutCrashing) {
    EXPECT_GE(ReplayFuzzCorpus("audio_wav", fuzzing::RunWavClip), 5);
    EXPECT_GE(ReplayFuzzCorpus("audio_ogg", fuzzing::RunOggClip), 5);
}

// Replays the scene settings fuzz corpus through the fuzzer's own checks, so every build keeps
// handling what the fuzzer once found.

#include "../../fuzz/scene_settings_harness.h"
#include "engine/Debug.h"
#include "support/FuzzCorpus.h"

#include <gtest/gtest.h>

#include <filesystem>

TEST(FuzzCorpus, SceneSettingsReplayWithoutCrashing) {
    const std::filesystem::path dir = testing_support::FuzzCorpusDir("scene_settings");
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    engine::LogCapture log; // the corpus is bad on purpose
    EXPECT_GE(testing_support::ReplayFuzzCorpus("scene_settings", fuzzing::RunSceneSettings), 10);
}

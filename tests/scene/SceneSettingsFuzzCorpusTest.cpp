// Replays the scene settings fuzz corpus through the fuzzer's own checks, so every build keeps
// handling what the fuzzer once found.

#include "../../fuzz/scene_settings_harness.h"
#include "engine/Debug.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(FuzzCorpus, SceneSettingsReplayWithoutCrashing) {
    const std::filesystem::path dir =
        std::filesystem::path(BEADLOOM_TEST_FIXTURES) / ".." / ".." / "fuzz" / "corpus" / "scene_settings";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    engine::LogCapture log; // the corpus is bad on purpose
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzzing::RunSceneSettings(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    EXPECT_GE(replayed, 10);
}

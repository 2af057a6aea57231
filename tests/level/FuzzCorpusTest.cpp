// Replays the fuzz corpora of the level documents through the same harness as the fuzzer, so
// every build checks that what the fuzzer once found stays handled.

#include "../../fuzz/LevelDocumentsHarness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

TEST(FuzzCorpus, LevelDocumentsReplayWithoutCrashing) {
    const std::filesystem::path dir =
        std::filesystem::path(BEADLOOM_TEST_FIXTURES) / ".." / ".." / "fuzz" / "corpus" / "level_documents";
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fuzzing::RunLevelDocuments(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ++replayed;
    }
    EXPECT_GE(replayed, 5);
}
